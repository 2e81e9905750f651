tovik_test(text_tests SOURCES text_shown_text_test.cpp text_utf8_test.cpp LIBS tovik_text)

# Real programs' output, run through the shell runner, against a tmux pane: `ctest -LE tmux`
# leaves it out where tmux is missing.
tovik_test(text_terminal_oracle_tests SOURCES text_terminal_oracle_test.cpp
           LIBS tovik_text tovik_shell LABELS tmux)
