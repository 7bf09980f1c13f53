# Run by cpack after it made the .deb (CPACK_POST_BUILD_SCRIPTS). CPack adds
# postinst/postrm scripts calling ldconfig for any shared library below
# /usr/lib, also for our private driver libraries in /usr/lib/kelvorro, which
# the programs load from their own folder and ldconfig must not see. The
# package is rebuilt without those scripts.
foreach(deb ${CPACK_PACKAGE_FILES})
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build ${tree} ${deb}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
