# Build-time install settings: where the tool's install script comes from, the digest it
# must have, and the companion app that opens pair files. Bad values stop configuring.

set(TOVIK_INSTALL_SCRIPT_URL "https://get.tovik.dev/install.sh"
    CACHE STRING "HTTPS address of the tool's published install script")
set(TOVIK_INSTALL_SCRIPT_DIGEST "0000000000000000000000000000000000000000000000000000000000000000"
    CACHE STRING "SHA-256 digest of the install script, 64 hexadecimal digits")
set(TOVIK_STORE_APP "dev.tovik.companion"
    CACHE STRING "Reverse-DNS identifier of the Tovik companion app")

if(NOT TOVIK_INSTALL_SCRIPT_URL MATCHES "^https://[^/ \t\r\n]+(/[^ \t\r\n]*)?$")
    message(FATAL_ERROR
        "TOVIK_INSTALL_SCRIPT_URL must be an https:// address without spaces, got '${TOVIK_INSTALL_SCRIPT_URL}'")
endif()
if(NOT TOVIK_INSTALL_SCRIPT_DIGEST MATCHES "^[0-9a-fA-F]+$")
    message(FATAL_ERROR
        "TOVIK_INSTALL_SCRIPT_DIGEST must be 64 hexadecimal digits, got '${TOVIK_INSTALL_SCRIPT_DIGEST}'")
endif()
string(LENGTH "${TOVIK_INSTALL_SCRIPT_DIGEST}" _tovik_digest_length)
if(NOT _tovik_digest_length EQUAL 64)
    message(FATAL_ERROR
        "TOVIK_INSTALL_SCRIPT_DIGEST must be 64 hexadecimal digits, got ${_tovik_digest_length} characters")
endif()
# sha256sum and shasum print lower case; compare against the same.
string(TOLOWER "${TOVIK_INSTALL_SCRIPT_DIGEST}" TOVIK_INSTALL_SCRIPT_DIGEST_LOWER)
if(NOT TOVIK_STORE_APP MATCHES "^[A-Za-z][A-Za-z0-9-]*(\\.[A-Za-z0-9][A-Za-z0-9-]*)+$")
    message(FATAL_ERROR
        "TOVIK_STORE_APP must be a reverse-DNS identifier such as com.example.App, got '${TOVIK_STORE_APP}'")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/install_settings_values.h.in
               ${CMAKE_BINARY_DIR}/generated/install_settings_values.h @ONLY)
