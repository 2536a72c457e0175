#pragma once
// The conversion coder over the codec library's exported functions. The library
// keeps one stream context per process: use one of these at a time.

#include <memory>

#include "convert/StreamCoder.h"

namespace quillet::convert {

std::unique_ptr<StreamCoder> MakeExportedCoder();

} // namespace quillet::convert
