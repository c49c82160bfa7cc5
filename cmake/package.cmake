# The download for players: input_report-VERSION-windows-x64.zip, one folder
# with the three programs, the DLLs they need, a text for players, the
# project's licence and the notices of what the programs carry. `make
# package` builds it with CPack.
set(player_programs input_report)
foreach(program input_report_view input_report_replay_tool)
  if(TARGET ${program})
    list(APPEND player_programs ${program})
  endif()
endforeach()
install(TARGETS ${player_programs} RUNTIME DESTINATION . COMPONENT player)
install(IMPORTED_RUNTIME_ARTIFACTS SDL3::SDL3-shared RUNTIME DESTINATION . COMPONENT player)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/README-players.txt DESTINATION .
  RENAME README.txt COMPONENT player)
input_report_install_notices(DESTINATION . COMPONENT player)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x64)
# Only the player's files, in one archive named as above.
set(CPACK_COMPONENTS_ALL player)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
