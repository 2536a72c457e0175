#pragma once
// The PC folder tree and the PC file list.
#include "panes/DirList.h"
#include "panes/DirTree.h"
