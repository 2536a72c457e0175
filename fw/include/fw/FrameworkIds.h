// Resource ids the framework gives a meaning of its own, for the code and the resource
// scripts alike.
#pragma once

// The status bar's idle text ("Ready").
#define IDS_READY 57345
