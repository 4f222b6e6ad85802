# cmake --install: both programs, the demo game with the default settings file, and on Linux the
# desktop entry, the AppStream metainfo, the icon and the man pages.
#
#   bin/tesselvar, bin/tesselvar-convert
#   share/tesselvar/tesselvar.ini        the default settings, copied to the user's on first start
#   share/tesselvar/demo/                the demo game the default's "@DEMO_DIR@" names
#   share/applications, share/metainfo, share/icons/hicolor, share/man/man1
include(GNUInstallDirs)

set(TESSELVAR_APP_ID org.tesselvar.Tesselvar)
set(TESSELVAR_WEB_ADDRESS "https://tesselvar.example.org" CACHE STRING
    "The project's web address: the metainfo's homepage, and where its screenshot lies (screenshot.png)")

# The programs and the share folder stand as ../share/tesselvar from bin: the programs find the
# default settings file there (profiles/SettingsPlace.h).
set(tesselvar_programs)
foreach(program tesselvar tesselvar-convert)
  if(TARGET ${program})
    list(APPEND tesselvar_programs ${program})
  endif()
endforeach()
install(TARGETS ${tesselvar_programs} RUNTIME DESTINATION bin)
install(FILES demo/tesselvar.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/tesselvar)
install(FILES demo/tiles.bmp demo/tiles_sequential.bmp demo/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tesselvar/demo)
install(FILES demo/map/index.tbl DESTINATION ${CMAKE_INSTALL_DATADIR}/tesselvar/demo/map)

if(UNIX AND NOT APPLE)
  install(FILES data/${TESSELVAR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(data/${TESSELVAR_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/data/${TESSELVAR_APP_ID}.metainfo.xml
                 @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/data/${TESSELVAR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES data/icons/tesselvar.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${TESSELVAR_APP_ID}.svg)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES data/icons/tesselvar-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TESSELVAR_APP_ID}.png)
  endforeach()
  # Man pages, compressed as Debian keeps them.
  find_program(TESSELVAR_GZIP gzip)
  foreach(page tesselvar tesselvar-convert)
    configure_file(data/man/${page}.1 ${CMAKE_BINARY_DIR}/data/man/${page}.1 @ONLY)
    set(man ${CMAKE_BINARY_DIR}/data/man/${page}.1)
    if(TESSELVAR_GZIP)
      add_custom_command(OUTPUT ${man}.gz COMMAND ${TESSELVAR_GZIP} -9 -n -c ${man} > ${man}.gz DEPENDS ${man}
                         VERBATIM)
      list(APPEND tesselvar_man_pages ${man}.gz)
    else()
      list(APPEND tesselvar_man_pages ${man})
    endif()
  endforeach()
  add_custom_target(tesselvar_man_pages ALL DEPENDS ${tesselvar_man_pages})
  install(FILES ${tesselvar_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
