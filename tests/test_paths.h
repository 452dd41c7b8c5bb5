// Where the tests find this checkout's files and the programs it built.
// The folders live in one file generated at configure time (test_paths.cpp
// in the build folder): no other test object names the checkout's folder, so
// a test object compiled in one checkout comes from the compiler cache in
// another.
#pragma once

namespace test_paths {

extern const char* const kFixtures;        // tests/fixtures
extern const char* const kSourceDir;       // the checkout
extern const char* const kSourceResources; // resources/
extern const char* const kEditorBinary;
extern const char* const kBrowserBinary;
extern const char* const kRenderBinary;
extern const char* const kEditBinary;
extern const char* const kLayoutBinary;
extern const char* const kSamplesBinary;
extern const char* const kUiDemoBinary;
extern const char* const kShellDemoBinary;
extern const char* const kLateThreadsLibrary;  // preloaded: every thread starts 3 s late

}  // namespace test_paths

#define KORVANE_TEST_FIXTURES (test_paths::kFixtures)
#define KORVANE_SOURCE_DIR (test_paths::kSourceDir)
#define KORVANE_SOURCE_RESOURCES (test_paths::kSourceResources)
#define KORVANE_EDITOR_BINARY (test_paths::kEditorBinary)
#define KORVANE_BROWSER_BINARY (test_paths::kBrowserBinary)
#define KORVANE_RENDER_BINARY (test_paths::kRenderBinary)
#define KORVANE_EDIT_BINARY (test_paths::kEditBinary)
#define KORVANE_LAYOUT_BINARY (test_paths::kLayoutBinary)
#define KORVANE_SAMPLES_BINARY (test_paths::kSamplesBinary)
#define KORVANE_UI_DEMO_BINARY (test_paths::kUiDemoBinary)
#define KORVANE_SHELL_DEMO_BINARY (test_paths::kShellDemoBinary)
#define KORVANE_LATE_THREADS_LIBRARY (test_paths::kLateThreadsLibrary)
