# Install rules for a Linux desktop; debian/ builds the Debian package from them.
include(GNUInstallDirs)

set(SORIKAI_APP_ID io.sorikai.Sorikai)
set(SORIKAI_MIME_ICONS application-x-sorikai-note application-x-sorikai-legacy-note)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

install(TARGETS sorikai sorikai-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# A man page for each program, compressed as Debian wants them.
foreach(page sorikai.1 sorikai-cli.1)
  set(gz ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${packaging}/man/${page} > ${gz}
    DEPENDS ${packaging}/man/${page} VERBATIM)
  list(APPEND man_pages ${gz})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging}/${SORIKAI_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${SORIKAI_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/${SORIKAI_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
# Where Debian looks for a package's licence.
install(FILES ${packaging}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sorikai)

# The PNGs are rendered from src/res/sorikai.svg, for each size N:
#   convert -background none -density $((96*N/100*4)) sorikai.svg -resize NxN -depth 8 -strip PNG32:sorikai-N.png
# The note types show the application's picture too.
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${packaging}/icons/sorikai-${size}.png)
  install(FILES ${png} DESTINATION ${hicolor}/${size}x${size}/apps RENAME ${SORIKAI_APP_ID}.png)
  foreach(icon ${SORIKAI_MIME_ICONS})
    install(FILES ${png} DESTINATION ${hicolor}/${size}x${size}/mimetypes RENAME ${icon}.png)
  endforeach()
endforeach()
set(svg ${PROJECT_SOURCE_DIR}/src/res/sorikai.svg)
install(FILES ${svg} DESTINATION ${hicolor}/scalable/apps RENAME ${SORIKAI_APP_ID}.svg)
foreach(icon ${SORIKAI_MIME_ICONS})
  install(FILES ${svg} DESTINATION ${hicolor}/scalable/mimetypes RENAME ${icon}.svg)
endforeach()
