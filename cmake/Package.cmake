# Install rules and the Debian package: the two programs, the batch front end's modules, the
# manual pages and the README.
include(GNUInstallDirs)

install(TARGETS consentform consentform-export RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS consentform-qt LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/consentform)
if(TARGET consentform-crypto)
  install(TARGETS consentform-crypto LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/consentform)
endif()
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Manual pages carry the project's version and are installed compressed, as Debian keeps them.
find_program(CF_GZIP gzip REQUIRED)
set(cf_man_pages)
foreach(page consentform.1 consentform-export.1)
  configure_file(man/${page} ${CMAKE_CURRENT_BINARY_DIR}/man/${page} @ONLY)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz
                     COMMAND ${CF_GZIP} -9nf -k ${page}
                     WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/man
                     DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/man/${page}
                     COMMENT "Compressing the manual page ${page}")
  list(APPEND cf_man_pages ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(cf_man_pages ALL DEPENDS ${cf_man_pages})
install(FILES ${cf_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME consentform)
set(CPACK_PACKAGE_VENDOR "consentform")
set(CPACK_PACKAGE_CONTACT "consentform developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Print or save a personal-data consent declaration from a record line")
set(CPACK_PACKAGE_DESCRIPTION
    "consentform fills the one-page personal-data consent declaration that a loan guarantor \
signs for a lending fund from a record line, lays it out, shows it in a preview from which it \
is printed or exported, and writes the PDF with its own report engine and PDF writer. \
consentform-export writes the PDF without a screen.")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The shared libraries the programs link, found by dpkg-shlibdeps; the fonts are looked up by
# name at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fontconfig")
# Fonts with the letters the form's fonts lack (Arabic, Hebrew, Chinese, symbols and emoji): a
# name in such letters is drawn in them, and without one that has the letter the form fails.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-wqy-microhei, fonts-symbola")
include(CPack)
