// A resource-only library needs one translation unit.
