# mbed TLS 2.28 ships neither a CMake package nor pkg-config files on Debian 12:
# one imported target, mbedtls::crypto, for the crypto library and its headers.
if(NOT TARGET mbedtls::crypto)
  find_path(MBEDTLS_INCLUDE_DIR mbedtls/pk.h REQUIRED)
  find_library(MBEDCRYPTO_LIBRARY mbedcrypto REQUIRED)
  add_library(mbedtls::crypto UNKNOWN IMPORTED GLOBAL)
  set_target_properties(mbedtls::crypto PROPERTIES
    IMPORTED_LOCATION ${MBEDCRYPTO_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${MBEDTLS_INCLUDE_DIR})
endif()
