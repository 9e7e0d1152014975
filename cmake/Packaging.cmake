# Installation layout and the Debian packages (CPack):
#
#   cmake --build BUILD --target package      (or scripts/package.sh)
#
# lumora-screensavers: the programs in /usr/lib/screensavers (the system
#   directory of the manager), corridor-saver and saver-reg linked into
#   /usr/bin, saver-manager on the PATH through a launcher that sets up a
#   user's manager folder on first use, the manager's content, menu entries,
#   icons, manual pages and xscreensaver's hack descriptors.
# lumora-maker-server: the maker server, when this build has it.
include(GNUInstallDirs)

set(_lib_dir lib/screensavers)
set(_share ${CMAKE_INSTALL_DATADIR})
set(_doc_screensavers ${_share}/doc/lumora-screensavers)
set(_doc_server ${_share}/doc/lumora-maker-server)
set(_desktop ${CMAKE_SOURCE_DIR}/desktop)
set(_packaging ${CMAKE_SOURCE_DIR}/packaging)
set(_generated ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS corridor-saver corridor-saver-config saver-manager saver-reg
        RUNTIME DESTINATION ${_lib_dir} COMPONENT screensavers)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/setup-user.sh
        DESTINATION ${_lib_dir} RENAME setup-user COMPONENT screensavers)
install(PROGRAMS ${_packaging}/saver-manager-launcher.sh
        DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME saver-manager COMPONENT screensavers)
foreach(program corridor-saver saver-reg)
  file(MAKE_DIRECTORY ${_generated}/bin)
  file(CREATE_LINK ../${_lib_dir}/${program} ${_generated}/bin/${program} SYMBOLIC)
  install(FILES ${_generated}/bin/${program} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT screensavers)
endforeach()

# The manager's install-folder content, copied for each user by setup-user.
install(DIRECTORY ${CMAKE_BINARY_DIR}/content/manager/install/
        DESTINATION ${_share}/screensaver-manager COMPONENT screensavers)
install(FILES ${ASSETGEN_DESKTOP_ICONS}
        DESTINATION ${_share}/icons/hicolor/128x128/apps COMPONENT screensavers)
install(FILES ${_desktop}/applications/saver-manager.desktop ${_desktop}/applications/corridor-saver-settings.desktop
        DESTINATION ${_share}/applications COMPONENT screensavers)
install(FILES ${_desktop}/xscreensaver/corridor-saver.xml ${_desktop}/xscreensaver/saver-manager.xml
        DESTINATION ${_share}/xscreensaver/config COMPONENT screensavers)

# Manual pages and changelogs compressed as Debian wants them (gzip -9n).
set(_compressed "")
function(_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  set(_compressed ${_compressed} ${output} PARENT_SCOPE)
endfunction()
file(MAKE_DIRECTORY ${_generated}/man ${_generated}/doc)
foreach(page corridor-saver saver-manager saver-reg maker-server)
  _gzip(${_desktop}/man/${page}.1 ${_generated}/man/${page}.1.gz)
endforeach()
string(TIMESTAMP _changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
foreach(package lumora-screensavers lumora-maker-server)
  file(WRITE ${_generated}/doc/${package}.changelog
    "${package} (${PROJECT_VERSION}-1) unstable; urgency=medium\n\n"
    "  * Built from the project's sources.\n\n"
    " -- Lumora screensavers developers <developers@lumora-screensavers.example>  ${_changelog_date}\n")
  _gzip(${_generated}/doc/${package}.changelog ${_generated}/doc/${package}.changelog.Debian.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${_compressed})

install(FILES ${_generated}/man/corridor-saver.1.gz ${_generated}/man/saver-manager.1.gz
              ${_generated}/man/saver-reg.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT screensavers)
install(FILES ${_packaging}/copyright DESTINATION ${_doc_screensavers} COMPONENT screensavers)
install(FILES ${_generated}/doc/lumora-screensavers.changelog.Debian.gz
        DESTINATION ${_doc_screensavers} RENAME changelog.Debian.gz COMPONENT screensavers)

set(_components screensavers)
if(TARGET maker-server)
  install(TARGETS maker-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT maker-server)
  install(FILES ${_generated}/man/maker-server.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT maker-server)
  install(FILES ${_packaging}/copyright DESTINATION ${_doc_server} COMPONENT maker-server)
  install(FILES ${_generated}/doc/lumora-maker-server.changelog.Debian.gz
          DESTINATION ${_doc_server} RENAME changelog.Debian.gz COMPONENT maker-server)
  list(APPEND _components maker-server)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora-screensavers)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_VENDOR "Lumora screensavers developers")
set(CPACK_PACKAGE_CONTACT "Lumora screensavers developers <developers@lumora-screensavers.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${_components})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

set(CPACK_DEBIAN_SCREENSAVERS_PACKAGE_NAME lumora-screensavers)
set(CPACK_DEBIAN_SCREENSAVERS_PACKAGE_SECTION x11)
# Mesa's drivers for GL without a GPU driver of the vendor's; the launcher's
# first-use set-up renders the screenshot, under xvfb-run without a display.
set(CPACK_DEBIAN_SCREENSAVERS_PACKAGE_DEPENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_SCREENSAVERS_PACKAGE_RECOMMENDS "xscreensaver | xss-lock")
set(CPACK_DEBIAN_SCREENSAVERS_PACKAGE_SUGGESTS "xvfb")
set(CPACK_COMPONENT_SCREENSAVERS_DESCRIPTION
  "3D corridor screensaver and a screensaver manager\n\
corridor-saver walks an endless corridor of doors into small worlds;\n\
saver-manager runs the installed screensavers in turn as the desktop's\n\
screen saver (xscreensaver, xss-lock) and manages, previews and updates\n\
them from a window.")
set(CPACK_DEBIAN_MAKER-SERVER_PACKAGE_NAME lumora-maker-server)
set(CPACK_DEBIAN_MAKER-SERVER_PACKAGE_SECTION web)
set(CPACK_COMPONENT_MAKER-SERVER_DESCRIPTION
  "web servers of the screensaver maker, for one machine\n\
maker-server serves the Screensaver Manager's catalogue, news, polls,\n\
screenshots and installers from a data folder and stores votes, contact\n\
messages and subscriptions.")
include(CPack)
