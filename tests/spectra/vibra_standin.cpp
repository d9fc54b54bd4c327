// A stand-in for the outside lattice-dynamics program "vibra" in the IXS
// tests. The test names a control folder in QUELTAN_VIBRA_CONTROL; there
// the stand-in records what it was given (the file arguments: one argument
// per line; working_folder; input: the bytes of its standard input), then
// copies the control folder's file vectors, when there is one, into its
// working folder as IXSwork.vectors, writes started, and ends with the exit
// code in the control file exit (0 without it), or, when that file says
// hang, waits until it is killed.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string Read(const std::string& path, bool* found = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    if (found) *found = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written whole under another name first, so that a test never reads half.
void Write(const std::string& path, const std::string& bytes)
{
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out << bytes;
    }
    std::rename(part.c_str(), path.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    const char* control = std::getenv("QUELTAN_VIBRA_CONTROL");
    if (!control) return 99;
    const std::string folder = control;
    std::string arguments;
    for (int i = 0; i < argc; ++i) arguments += std::string(argv[i]) + "\n";
    Write(folder + "/arguments", arguments);
    char cwd[4096] = "";
    if (!getcwd(cwd, sizeof cwd)) return 98;
    Write(folder + "/working_folder", cwd);
    Write(folder + "/input", std::string((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>()));
    bool have_vectors = false;
    const std::string vectors = Read(folder + "/vectors", &have_vectors);
    if (have_vectors) Write("IXSwork.vectors", vectors);
    std::cout << "VIBRATOR stand-in\n";
    Write(folder + "/started", "");
    const std::string exit_code = Read(folder + "/exit");
    if (exit_code.rfind("hang", 0) == 0)
        for (;;) pause();
    return std::atoi(exit_code.c_str());
}
