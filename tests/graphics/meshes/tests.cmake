# Script tests that load models write the fixtures with this program
# (HALVANE_TEST_MODEL_WRITER in their environment).
add_executable(write_test_models "${folder}/tools/WriteTestModels.cpp")
target_compile_options(write_test_models PRIVATE ${HALVANE_WARNINGS})
target_include_directories(write_test_models PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
target_link_libraries(write_test_models PRIVATE ZLIB::ZLIB)

# The real-content test loads each model file directly with Irrlicht in a
# process of its own with this program (HALVANE_DIRECT_LOADER).
add_executable(load_model_directly "${folder}/tools/LoadModelDirectly.cpp")
target_compile_options(load_model_directly PRIVATE ${HALVANE_WARNINGS})
target_include_directories(load_model_directly PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
target_link_libraries(load_model_directly PRIVATE Irrlicht::Irrlicht)
target_compile_definitions(${name} PRIVATE HALVANE_DIRECT_LOADER="$<TARGET_FILE:load_model_directly>")
add_dependencies(${name} load_model_directly)
