# The fuzz targets: fuzz/<name>.cpp is the body, fuzz/corpus/<name>/ its seed and regression inputs.
set(BRICKBOX_FUZZ_TARGETS atlas json_config highscore anim script script_run settings picture)
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../promo/include/promo/LoadingScene.h AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/list_game.cpp)
  list(APPEND BRICKBOX_FUZZ_TARGETS list_game backup_link more_games)
endif()
