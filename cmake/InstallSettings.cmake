# Build-time install settings: where the tool's install script comes from, the digest it
# must have, and the companion app that opens pair files. Bad values stop configuring.

set(TOVIK_INSTALL_SCRIPT_URL "https://get.tovik.dev/install.sh"
    CACHE STRING "HTTPS address of the tool's published install script")
set(TOVIK_INSTALL_SCRIPT_DIGEST "0000000000000000000000000000000000000000000000000000000000000000"
    CACHE STRING "SHA-256 digest of the install script, 64 hexadecimal digits")
set(TOVIK_STORE_APP "dev.tovik.companion"
    CACHE STRING "Reverse-DNS identifier of the Tovik companion app")

# A host name or IPv4 address with an optional port, then a path, query and fragment made of
# the characters a URL may hold. Quotes, backslashes, spaces, braces and brackets are out:
# the value becomes a C++ literal and a curl argument (curl would expand {} and [] as globs).
set(_tovik_url_host "[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]+)?")
set(_tovik_url_rest "[A-Za-z0-9._~:/?#@!$&'()*+,;=%-]*")
if(NOT TOVIK_INSTALL_SCRIPT_URL MATCHES "^https://${_tovik_url_host}(/${_tovik_url_rest})?$")
    message(FATAL_ERROR
        "TOVIK_INSTALL_SCRIPT_URL must be an https:// address made of plain URL characters "
        "(no spaces, quotes, backslashes, braces or brackets), got '${TOVIK_INSTALL_SCRIPT_URL}'")
endif()

string(LENGTH "${TOVIK_INSTALL_SCRIPT_DIGEST}" _tovik_digest_length)
if(NOT TOVIK_INSTALL_SCRIPT_DIGEST MATCHES "^[0-9a-fA-F]+$" OR NOT _tovik_digest_length EQUAL 64)
    message(FATAL_ERROR
        "TOVIK_INSTALL_SCRIPT_DIGEST must be a SHA-256 digest of 64 hexadecimal digits, "
        "got '${TOVIK_INSTALL_SCRIPT_DIGEST}' (${_tovik_digest_length} characters)")
endif()
# The placeholder matches no script, so a build left with it fails the first step for every
# user without the tool. Test builds serve their own script; anything else must name one.
if(TOVIK_INSTALL_SCRIPT_DIGEST MATCHES "^0+$")
    set(_tovik_placeholder_message
        "TOVIK_INSTALL_SCRIPT_DIGEST is the all-zero placeholder: this build could never "
        "install the tool. Name the SHA-256 of the published install.sh with "
        "-DTOVIK_INSTALL_SCRIPT_DIGEST=<64 hexadecimal digits> (for a sandbox build: "
        "$(scripts/sandbox.sh --digest)).")
    if(TOVIK_TESTS)
        message(WARNING ${_tovik_placeholder_message})
    else()
        message(FATAL_ERROR ${_tovik_placeholder_message})
    endif()
endif()

# sha256sum and shasum print lower case; compare against the same.
string(TOLOWER "${TOVIK_INSTALL_SCRIPT_DIGEST}" TOVIK_INSTALL_SCRIPT_DIGEST_LOWER)

if(NOT TOVIK_STORE_APP MATCHES "^[A-Za-z][A-Za-z0-9-]*(\\.[A-Za-z0-9][A-Za-z0-9-]*)+$")
    message(FATAL_ERROR
        "TOVIK_STORE_APP must be a reverse-DNS identifier such as com.example.App, "
        "got '${TOVIK_STORE_APP}'")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/install_settings_values.h.in
               ${CMAKE_BINARY_DIR}/generated/install_settings_values.h @ONLY)
