# Install settings: configure-time validation, the digest-checked install line run for real
# against a local HTTPS server, and the sandbox that points a build's install address at it.

# tovik_settings_configure_case(name settings expected [rejected]): settings is a list of
# -D arguments; the output must match expected and, when given, must not match rejected. In
# CMake's expressions "." matches a line feed too; "(.|\n)*" would backtrack for minutes.
function(tovik_settings_configure_case name settings expected)
    add_test(NAME settings_configure_${name}
             COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/configure_settings.sh ${settings})
    set_tests_properties(settings_configure_${name} PROPERTIES
        PASS_REGULAR_EXPRESSION "${expected}" TIMEOUT 60)
    if(ARGC GREATER 3)
        set_tests_properties(settings_configure_${name} PROPERTIES
            FAIL_REGULAR_EXPRESSION "${ARGV3}")
    endif()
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
    "CMake Error.*${placeholder}")
tovik_settings_configure_case(digest_placeholder_tests "-DTOVIK_TESTS=ON"
    "CMake Warning.*${placeholder}.*TOVIK_INSTALL_SCRIPT_DIGEST_VALUE \"0000")
# Good values pass, the digest comes out in lower case, and an address holding "??" stays a
# raw literal (a plain one would be a trigraph warning, an error in this build).
tovik_settings_configure_case(digest_upper "-DTOVIK_INSTALL_SCRIPT_DIGEST=ABCDEF${zeros}"
    "TOVIK_INSTALL_SCRIPT_DIGEST_VALUE \"abcdef${zeros}\"")
tovik_settings_configure_case(url_query "-DTOVIK_INSTALL_SCRIPT_URL=https://a.dev:8443/i.sh?v=1&w=??=x"
    "TOVIK_INSTALL_SCRIPT_URL_VALUE R\"tovik\\(https://a.dev:8443/i.sh\\?v=1&w=\\?\\?=x\\)tovik\"")

# The digest taken from the script file itself ("abc": the SHA-256 test vector of FIPS 180-2),
# a digest named as well that must be the same, and a file that is not there.
set(abc_digest "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")
set(script_file "-DTOVIK_INSTALL_SCRIPT_FILE=@SCRIPT@")
string(TOUPPER "${abc_digest}" abc_digest_upper)
tovik_settings_configure_case(file_only "${script_file}"
    "TOVIK_INSTALL_SCRIPT_DIGEST_VALUE \"${abc_digest}\"" "placeholder")
tovik_settings_configure_case(file_and_same_digest
    "${script_file};-DTOVIK_INSTALL_SCRIPT_DIGEST=${abc_digest_upper}"
    "TOVIK_INSTALL_SCRIPT_DIGEST_VALUE \"${abc_digest}\"")
tovik_settings_configure_case(file_and_other_digest
    "${script_file};-DTOVIK_INSTALL_SCRIPT_DIGEST=abcdef${zeros}"
    "CMake Error.*abcdef${zeros}.*${abc_digest}")
tovik_settings_configure_case(file_missing "-DTOVIK_INSTALL_SCRIPT_FILE=/nonexistent/install.sh"
    "CMake Error.*TOVIK_INSTALL_SCRIPT_FILE names no file")
# An address without a version in its path warns and still configures; one with a version
# (a number with a dot, or a v and a digit, in any segment of the path) says nothing of it.
# The default address, which has none, warns in a build without tests only: a test build
# left at it is never shipped.
set(unversioned "has no version in its path")
tovik_settings_configure_case(url_unversioned
    "-DTOVIK_INSTALL_SCRIPT_URL=https://v2.tovik.dev/install.sh?v=1.2"
    "CMake Warning.*${unversioned}.*TOVIK_INSTALL_SCRIPT_URL_VALUE")
tovik_settings_configure_case(url_default_release "-DTOVIK_TESTS=OFF;${script_file}"
    "CMake Warning.*${unversioned}.*TOVIK_INSTALL_SCRIPT_URL_VALUE")
tovik_settings_configure_case(url_default_tests "-DTOVIK_TESTS=ON"
    "TOVIK_INSTALL_SCRIPT_URL_VALUE" "${unversioned}")
foreach(path 1.4.2/install.sh v2/install.sh releases/install-0.9.sh)
    string(MAKE_C_IDENTIFIER "${path}" case)
    tovik_settings_configure_case(url_versioned_${case}
        "-DTOVIK_INSTALL_SCRIPT_URL=https://get.tovik.dev/${path}"
        "TOVIK_INSTALL_SCRIPT_URL_VALUE" "${unversioned}")
endforeach()
# The download page: optional, https only.
set(page_error "TOVIK_DOWNLOAD_PAGE must be empty or an https:// address")
tovik_settings_configure_case(page_http "-DTOVIK_DOWNLOAD_PAGE=http://tovik.dev/download" "${page_error}")
tovik_settings_configure_case(page_space "-DTOVIK_DOWNLOAD_PAGE=https://tovik.dev/a b" "${page_error}")
tovik_settings_configure_case(page_https "-DTOVIK_DOWNLOAD_PAGE=https://tovik.dev/download"
    "TOVIK_DOWNLOAD_PAGE_VALUE R\"tovik\\(https://tovik.dev/download\\)tovik\"")
tovik_settings_configure_case(page_none "" "TOVIK_DOWNLOAD_PAGE_VALUE R\"tovik\\(\\)tovik\"")

tovik_test(settings_install_line_test SOURCES settings_install_line.cpp LIBS tovik_setup)
# A minute each, at once: in the normal pass only, which scripts/test.sh tells by the label.
tovik_test(settings_download_limits_test SOURCES settings_download_limits.cpp LIBS tovik_setup
           LABELS slow)
tovik_test(settings_sandbox_test SOURCES settings_sandbox.cpp LIBS tovik_setup)
tovik_test(settings_standins_test SOURCES settings_standins.cpp LIBS tovik_shell)
