/*
 * Passes the arguments to runCommandLine() and returns its status to the shell.
 */
#include <bundletool/BundleBuilder.h>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> const args(argv + 1, argv + argc);
    return bundletool::runCommandLine(args, std::cout, std::cerr);
}
