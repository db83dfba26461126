// Export marker for the test libraries built from fake_regex.cpp and fake_migemo.cpp.
#pragma once

#ifdef _WIN32
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#endif
