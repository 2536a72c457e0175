/*
 * Gives the program's own file failures an error category named "file", with a readable message
 * for each FileError. FileError values can then become std::error_code and be compared like system
 * codes. The category is one function-local static, so every code made here refers to the same
 * object.
 */
#include "platform/FileSystem.h"

namespace quillet::platform {
namespace {

class FileErrorCategoryImpl final : public std::error_category {
public:
    const char* name() const noexcept override { return "file"; }
    std::string message(int code) const override
    {
        switch (static_cast<FileError>(code)) {
        case FileError::NotRegularFile:
            return "Not a regular file";
        case FileError::Shrunk:
            return "The file became shorter while it was read";
        case FileError::NotPlainName:
            return "Not the name of a file in the folder";
        }
        return "Unknown file error";
    }
};

} // namespace

const std::error_category& FileErrorCategory()
{
    static const FileErrorCategoryImpl category;
    return category;
}

std::error_code make_error_code(FileError error) { return {static_cast<int>(error), FileErrorCategory()}; }

} // namespace quillet::platform
