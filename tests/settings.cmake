# Install settings: configure-time validation, the digest-checked install line run for real
# against a local HTTPS server, and the sandbox that points a build's install address at it.

function(tovik_settings_configure_case name setting expected)
    add_test(NAME settings_configure_${name}
             COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/configure_settings.sh "${setting}")
    set_tests_properties(settings_configure_${name} PROPERTIES
        PASS_REGULAR_EXPRESSION "${expected}" TIMEOUT 60)
endfunction()

set(url_error "TOVIK_INSTALL_SCRIPT_URL must be an https://")
set(digest_error "TOVIK_INSTALL_SCRIPT_DIGEST must be a SHA-256 digest")
set(app_error "TOVIK_STORE_APP must be a reverse-DNS identifier")
set(zeros "0000000000000000000000000000000000000000000000000000000000")
tovik_settings_configure_case(url_http "-DTOVIK_INSTALL_SCRIPT_URL=http://get.tovik.dev/install.sh" "${url_error}")
tovik_settings_configure_case(url_bare "-DTOVIK_INSTALL_SCRIPT_URL=get.tovik.dev/install.sh" "${url_error}")
tovik_settings_configure_case(url_no_host "-DTOVIK_INSTALL_SCRIPT_URL=https:///install.sh" "${url_error}")
tovik_settings_configure_case(url_quote "-DTOVIK_INSTALL_SCRIPT_URL=https://a.dev/x\"y" "${url_error}")
tovik_settings_configure_case(url_backslash "-DTOVIK_INSTALL_SCRIPT_URL=https://a.dev/x\\y" "${url_error}")
tovik_settings_configure_case(url_space "-DTOVIK_INSTALL_SCRIPT_URL=https://a.dev/x y" "${url_error}")
tovik_settings_configure_case(url_glob "-DTOVIK_INSTALL_SCRIPT_URL=https://a.dev/{a,b}.sh" "${url_error}")
tovik_settings_configure_case(digest_short "-DTOVIK_INSTALL_SCRIPT_DIGEST=${zeros}00000" "${digest_error}")
tovik_settings_configure_case(digest_long "-DTOVIK_INSTALL_SCRIPT_DIGEST=${zeros}0000000" "${digest_error}")
tovik_settings_configure_case(digest_not_hex "-DTOVIK_INSTALL_SCRIPT_DIGEST=${zeros}00000g" "${digest_error}")
tovik_settings_configure_case(digest_empty "-DTOVIK_INSTALL_SCRIPT_DIGEST=" "${digest_error}")
tovik_settings_configure_case(app_one_label "-DTOVIK_STORE_APP=companion" "${app_error}")
tovik_settings_configure_case(app_space "-DTOVIK_STORE_APP=dev.tovik.the app" "${app_error}")
tovik_settings_configure_case(app_empty_label "-DTOVIK_STORE_APP=dev..tovik" "${app_error}")
# The all-zero placeholder digest: an error in a build without tests, a warning in a test
# build (whose tests serve a script of their own), which then configures.
set(placeholder "DIGEST is the all-zero placeholder")
tovik_settings_configure_case(digest_placeholder_release "-DTOVIK_TESTS=OFF"
    "CMake Error(.|\n)*${placeholder}")
tovik_settings_configure_case(digest_placeholder_tests "-DTOVIK_TESTS=ON"
    "CMake Warning(.|\n)*${placeholder}(.|\n)*TOVIK_INSTALL_SCRIPT_DIGEST_VALUE \"0000")
# Good values pass, the digest comes out in lower case, and an address holding "??" stays a
# raw literal (a plain one would be a trigraph warning, an error in this build).
tovik_settings_configure_case(digest_upper "-DTOVIK_INSTALL_SCRIPT_DIGEST=ABCDEF${zeros}"
    "TOVIK_INSTALL_SCRIPT_DIGEST_VALUE \"abcdef${zeros}\"")
tovik_settings_configure_case(url_query "-DTOVIK_INSTALL_SCRIPT_URL=https://a.dev:8443/i.sh?v=1&w=??=x"
    "TOVIK_INSTALL_SCRIPT_URL_VALUE R\"tovik\\(https://a.dev:8443/i.sh\\?v=1&w=\\?\\?=x\\)tovik\"")

tovik_test(settings_install_line_test SOURCES settings_install_line.cpp LIBS tovik_setup)
# A minute each, at once: in the normal pass only, which scripts/test.sh tells by the label.
tovik_test(settings_download_limits_test SOURCES settings_download_limits.cpp LIBS tovik_setup
           LABELS slow)
tovik_test(settings_sandbox_test SOURCES settings_sandbox.cpp LIBS tovik_setup)
tovik_test(settings_standins_test SOURCES settings_standins.cpp LIBS tovik_shell)
