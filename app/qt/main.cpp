/*
 * Entry point: answers an information request on standard output, or runs the viewer.
 */
#include "app/ViewerSwitches.h"
#include "app/qt/Startup.h"

#include <iostream>

int main(int argc, char** argv)
{
    // Answered without a window, so without a display.
    if (const auto text = InformationRequested({argv, argv + argc}, VOXA_VERSION)) {
        std::cout << *text << std::flush;
        // Checking the stream after the flush catches a failed write and exits with 1.
        if (std::cout)
            return 0;
        std::cerr << "voxa32vw: cannot write to the standard output\n";
        return 1;
    }
    return RunProgram(argc, argv);
}
