#pragma once

// Who the program is and how its one window looks. Compiled in; nothing reads it from a
// file or the environment.

#include <string_view>

namespace quillory {

inline constexpr std::string_view kProductName = "Quillory";
inline constexpr std::string_view kAppVersion = "1.0.0";
inline constexpr int kAppVersionMajor = 1;
inline constexpr int kAppVersionMinor = 0;
inline constexpr int kAppVersionPatch = 0;
inline constexpr std::string_view kAppIdentifier = "com.quillory.desktop";
inline constexpr std::string_view kPackageName = "quillory";
inline constexpr std::string_view kPackageDescription = "Quillory desktop shell";

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kMainWindowTitle = "Quillory";
inline constexpr int kMainWindowWidth = 1280;
inline constexpr int kMainWindowHeight = 820;
inline constexpr int kMainWindowMinWidth = 1024;
inline constexpr int kMainWindowMinHeight = 720;

// The page's own origin: everything the window shows comes from here.
inline constexpr std::string_view kAppScheme = "quillory";
inline constexpr std::string_view kAppHost = "app";
inline constexpr std::string_view kAppStartUri = "quillory://app/index.html";

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitStartupFailure = 101;

}  // namespace quillory
