#pragma once

/// Marks a class or function that hosts may use. Everything else is hidden inside the shared library.
#if defined(_WIN32) && defined(ZylQevworksUtilities_EXPORTS)
#define ZYL_API __declspec(dllexport)
#elif defined(_WIN32)
#define ZYL_API __declspec(dllimport)
#else
#define ZYL_API __attribute__((visibility("default")))
#endif
