#pragma once
#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

// What a shell command printed on its standard output, and its exit status (-1 when it did not exit
// normally). The tests run only commands built from their own fixed strings and temporary paths.
struct CommandOutput {
    int status = -1;
    std::string out;
};

inline CommandOutput runCommand(const std::string& command) {
    CommandOutput result;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return result;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), p)) > 0;)
        result.out.append(buffer.data(), n);
    const int raw = pclose(p);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}
