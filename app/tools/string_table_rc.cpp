// Writes the shared text table as a resource-script string table, so the program's string
// resources and the texts of the jobs can never drift apart.
#include "jobs/Strings.h"

#include <cstdio>
#include <string>

namespace {

std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\"\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
            break;
        }
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: string_table_rc OUTPUT.rc\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out)
        return 1;
    std::fputs("STRINGTABLE\nBEGIN\n", out);
    for (const auto& entry : quillet::jobs::StringTable())
        std::fprintf(out, "    %d %s\n", entry.id, Quoted(entry.text).c_str());
    std::fputs("END\n", out);
    return std::fclose(out) == 0 ? 0 : 1;
}
