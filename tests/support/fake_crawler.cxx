// A stand-in for the user's crawler program. It appends the arguments it got to calls.log in its working
// folder ("<count> [<arg>] [<arg>]"), then answers by the EAN (its second argument):
//   HANG    sleeps ten minutes, as does a child it starts (a kill must reach both)
//   CRASH   aborts
//   FLOOD   prints without end
//   STDERR  prints its answer on standard error
//   WAIT    answers "shop;slow;9,99" once a file "release" appears in its folder (which it removes),
//           or after 20 seconds
//   STDIN   reads standard input to its end, then answers with the byte count as price
//   other   the line of answers.txt (EAN<TAB>output) for that EAN, else "x;y"
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    {
        std::ofstream log("calls.log", std::ios::app);
        log << (argc - 1);
        for (int i = 1; i < argc; ++i)
            log << " [" << argv[i] << "]";
        log << "\n";
    }
    const std::string ean = argc > 2 ? argv[2] : "";
    if (ean == "HANG") {
        if (fork() == 0) {
            std::ofstream("child.pid") << getpid() << "\n";
            sleep(600);
            return 0;
        }
        sleep(600);
        return 0;
    }
    if (ean == "CRASH")
        std::abort();
    if (ean == "FLOOD") {
        const std::string block(4096, 'y');
        for (;;)
            std::fwrite(block.data(), 1, block.size(), stdout);
    }
    if (ean == "STDERR") {
        std::cerr << "shop;product;7,5\n";
        return 0;
    }
    if (ean == "WAIT") {
        for (int i = 0; i < 2000 && std::remove("release") != 0; ++i)
            usleep(10000);
        std::cout << "shop;slow;9,99\n";
        return 0;
    }
    if (ean == "STDIN") {
        std::string all;
        char buffer[256];
        for (ssize_t n; (n = read(0, buffer, sizeof buffer)) > 0;)
            all.append(buffer, static_cast<size_t>(n));
        std::cout << "shop;stdin;" << all.size() << "\n";
        return 0;
    }
    std::ifstream answers("answers.txt");
    for (std::string line; std::getline(answers, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos && line.substr(0, tab) == ean) {
            std::cout << line.substr(tab + 1);
            return 0;
        }
    }
    std::cout << "x;y\n";
    return 0;
}
