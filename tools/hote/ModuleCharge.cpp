/*
 * On Windows, returns the handle of a module that is already loaded, found by its path, without
 * loading it; on other platforms it returns null.
 */
#include "ModuleCharge.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

void* moduleCharge ([[maybe_unused]] const std::string& chemin)
{
#ifdef _WIN32
    return GetModuleHandleA (chemin.c_str());
#else
    return nullptr;
#endif
}
