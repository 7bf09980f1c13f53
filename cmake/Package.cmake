# `make package`: a Debian package of the installation laid out by
# Install.cmake, for apt install ./kelvorro_*.deb on Debian 12.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvorro)
set(CPACK_PACKAGE_VENDOR KELVOR)
set(CPACK_PACKAGE_CONTACT "KELVOR RKT <rkt@kelvor.pl>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fiscal memory reader and periodic fiscal reports (KELVOR RKT)")
set(CPACK_PACKAGE_DESCRIPTION
  "A desktop tool for owners and service technicians of Polish fiscal cash
registers and fiscal printers: it reads the device's fiscal memory over a
serial line or TCP/IP, keeps a copy in a data file and makes the periodic
fiscal report (RAPORT OKRESOWY) from it, to preview, print or save as text
or PDF. Includes kelvorro-cli for scripted reports and kelvor-emulator, a
device emulator for training and service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Library dependencies come from the binaries themselves; the PDF font is
# loaded from its file at run time, so dpkg-shlibdeps cannot see it; nor the
# toolkit's own message catalog (Polish stock buttons and dialogs).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, wx3.2-i18n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "socat")
set(CPACK_STRIP_FILES ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebWithoutLdconfig.cmake)
include(CPack)
