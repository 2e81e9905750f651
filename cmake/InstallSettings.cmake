# Build-time install settings: where the tool's install script comes from, the digest it
# must have (named, or taken from the script file that will be published), the page a new
# installer comes from, and the companion app that opens pair files. Bad values stop
# configuring.

# The default address (scripts/sandbox.sh reads it from this line).
set(_tovik_default_url "https://get.tovik.dev/install.sh")
set(TOVIK_INSTALL_SCRIPT_URL "${_tovik_default_url}"
    CACHE STRING "HTTPS address of the tool's published install script")
set(TOVIK_INSTALL_SCRIPT_DIGEST "0000000000000000000000000000000000000000000000000000000000000000"
    CACHE STRING "SHA-256 digest of the install script, 64 hexadecimal digits")
set(TOVIK_STORE_APP "dev.tovik.companion"
    CACHE STRING "Reverse-DNS identifier of the Tovik companion app")
set(TOVIK_INSTALL_SCRIPT_FILE ""
    CACHE FILEPATH "The install script as it will be published; its SHA-256 becomes the digest")
set(TOVIK_DOWNLOAD_PAGE ""
    CACHE STRING "Optional HTTPS page where users get a new installer")

# A host name or IPv4 address with an optional port, then a path, query and fragment made of
# the characters a URL may hold. Quotes, backslashes, spaces, braces and brackets are out:
# the value becomes a C++ literal and a curl argument (curl would expand {} and [] as globs).
set(_tovik_url_host "[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]+)?")
set(_tovik_url_rest "[A-Za-z0-9._~:/?#@!$&'()*+,;=%-]*")
set(_tovik_url "^https://${_tovik_url_host}(/${_tovik_url_rest})?$")
if(NOT TOVIK_INSTALL_SCRIPT_URL MATCHES "${_tovik_url}")
    message(FATAL_ERROR
        "TOVIK_INSTALL_SCRIPT_URL must be an https:// address made of plain URL characters "
        "(no spaces, quotes, backslashes, braces or brackets), got '${TOVIK_INSTALL_SCRIPT_URL}'")
endif()
# The page is opened by the system's opener and shown in the final line: the same rule.
if(NOT TOVIK_DOWNLOAD_PAGE STREQUAL "" AND NOT TOVIK_DOWNLOAD_PAGE MATCHES "${_tovik_url}")
    message(FATAL_ERROR
        "TOVIK_DOWNLOAD_PAGE must be empty or an https:// address made of plain URL characters "
        "(no spaces, quotes, backslashes, braces or brackets), got '${TOVIK_DOWNLOAD_PAGE}'")
endif()

# A shipped installer checks the script against the digest built into it. When the script at
# the address changes, every installer already out there stops at its first step: each script
# needs an address of its own, which a version in the path gives. A build that may be shipped
# (one without tests, as a packager makes) hears it, and so does any build that names an
# address of its own, tests or not: whoever chose the address is the one to fix it. A test
# build left at the default says nothing of it: its installer fetches from a sandbox's server
# and is never shipped.
string(REGEX REPLACE "^https://[^/]*" "" _tovik_url_path "${TOVIK_INSTALL_SCRIPT_URL}")
string(REGEX REPLACE "[?#].*$" "" _tovik_url_path "${_tovik_url_path}")
if(NOT TOVIK_TESTS OR NOT TOVIK_INSTALL_SCRIPT_URL STREQUAL _tovik_default_url)
    set(_tovik_url_may_ship ON)
endif()
if(_tovik_url_may_ship AND NOT _tovik_url_path MATCHES "/[^/]*([0-9]\\.[0-9]|[vV][0-9])")
    message(WARNING
        "TOVIK_INSTALL_SCRIPT_URL has no version in its path (${TOVIK_INSTALL_SCRIPT_URL}): "
        "the day the script at that address changes, every installer already shipped finds a "
        "script it was not made for and stops at its first step. Publish each script at an "
        "address of its own, such as https://get.tovik.dev/1.4.2/install.sh, and build a new "
        "installer for a new script.")
endif()

# The script itself, when named, gives the digest: nothing typed by hand stands between the
# published file and the installer. A digest named as well must be the same.
if(NOT TOVIK_INSTALL_SCRIPT_FILE STREQUAL "")
    if(NOT EXISTS "${TOVIK_INSTALL_SCRIPT_FILE}" OR IS_DIRECTORY "${TOVIK_INSTALL_SCRIPT_FILE}")
        message(FATAL_ERROR
            "TOVIK_INSTALL_SCRIPT_FILE names no file: '${TOVIK_INSTALL_SCRIPT_FILE}'")
    endif()
    file(SHA256 "${TOVIK_INSTALL_SCRIPT_FILE}" _tovik_file_digest)
    # Configuring again when the script changes keeps the digest its own.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TOVIK_INSTALL_SCRIPT_FILE}")
    string(TOLOWER "${TOVIK_INSTALL_SCRIPT_DIGEST}" _tovik_named_digest)
    if(NOT _tovik_named_digest MATCHES "^0*$" AND NOT _tovik_named_digest STREQUAL _tovik_file_digest)
        message(FATAL_ERROR
            "TOVIK_INSTALL_SCRIPT_DIGEST is ${_tovik_named_digest}, but "
            "TOVIK_INSTALL_SCRIPT_FILE (${TOVIK_INSTALL_SCRIPT_FILE}) has SHA-256 "
            "${_tovik_file_digest}: name the digest of that file, or leave it out.")
    endif()
    set(_tovik_digest "${_tovik_file_digest}")
else()
    set(_tovik_digest "${TOVIK_INSTALL_SCRIPT_DIGEST}")
endif()

string(LENGTH "${_tovik_digest}" _tovik_digest_length)
if(NOT _tovik_digest MATCHES "^[0-9a-fA-F]+$" OR NOT _tovik_digest_length EQUAL 64)
    message(FATAL_ERROR
        "TOVIK_INSTALL_SCRIPT_DIGEST must be a SHA-256 digest of 64 hexadecimal digits, "
        "got '${TOVIK_INSTALL_SCRIPT_DIGEST}' (${_tovik_digest_length} characters)")
endif()
# The placeholder matches no script, so a build left with it fails the first step for every
# user without the tool. Test builds serve their own script; anything else must name one.
if(_tovik_digest MATCHES "^0+$")
    set(_tovik_placeholder_message
        "TOVIK_INSTALL_SCRIPT_DIGEST is the all-zero placeholder: this build could never "
        "install the tool. Name the SHA-256 of the published install.sh with "
        "-DTOVIK_INSTALL_SCRIPT_DIGEST=<64 hexadecimal digits>, or the script itself with "
        "-DTOVIK_INSTALL_SCRIPT_FILE=<path> (for a sandbox build: "
        "$(scripts/sandbox.sh --digest)).")
    if(TOVIK_TESTS)
        message(WARNING ${_tovik_placeholder_message})
    else()
        message(FATAL_ERROR ${_tovik_placeholder_message})
    endif()
endif()

# sha256sum and shasum print lower case; compare against the same.
string(TOLOWER "${_tovik_digest}" TOVIK_INSTALL_SCRIPT_DIGEST_LOWER)

if(NOT TOVIK_STORE_APP MATCHES "^[A-Za-z][A-Za-z0-9-]*(\\.[A-Za-z0-9][A-Za-z0-9-]*)+$")
    message(FATAL_ERROR
        "TOVIK_STORE_APP must be a reverse-DNS identifier such as com.example.App, "
        "got '${TOVIK_STORE_APP}'")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/install_settings_values.h.in
               ${CMAKE_BINARY_DIR}/generated/install_settings_values.h @ONLY)
# The values as a header for the program's entry (entry/built_in_settings.h), which hands them
# down, and for the tests that hold the program to them; nothing between reads them.
add_library(tovik_built_in_settings INTERFACE)
target_include_directories(tovik_built_in_settings INTERFACE ${CMAKE_BINARY_DIR}/generated
                                                             ${PROJECT_SOURCE_DIR})
