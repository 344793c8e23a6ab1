// Entry: parses the command line and picks play, sim, replay, shot or info.
#include "app/CommandLine.h"
#include "app/ProgressReset.h"
#include "app/ReplayCommand.h"
#include "app/Simulator.h"
#include "app/Startup.h"
#include "platform/sdl/SessionBus.h"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A file-size limit would otherwise end the program in the middle of a write, leaving its temporary file
    // behind; ignored, the write fails with EFBIG and is reported like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Before any thread: no library may fork a bus launcher while threads hold locks.
    pf::SessionBus::keepFromAutolaunching();
    ProgressReset::setArguments(argc, argv);
    CommandLine cli;
    const int parsed = cli.parse(argc, argv);
    if (parsed >= 0) return parsed;

    switch (cli.command()) {
    case CommandLine::Command::Info:
        return Startup::info(cli.options());
    case CommandLine::Command::Sim:
        return Simulator::run(cli.options());
    case CommandLine::Command::Replay:
        return ReplayCommand::run(cli.options());
    case CommandLine::Command::Shot: {
        LaunchOptions options = cli.options();
        if (const int refused = ReplayCommand::prepareShot(options)) return refused;
        return Startup(options).shot();
    }
    case CommandLine::Command::Play:
        return Startup(cli.options()).play();
    }
    return 0;
}
