/*
 * Zeroed allocation whose failure shows the fatal out-of-memory box and ends the program.
 */
#include "app/qt/Alerts.h"

#include "app/LoadState.h"
#include "app/qt/Sound.h"
#include "app/qt/TBox.h"

#include <cstdlib>

void* AllocBlock(std::size_t size)
{
    // Two extra zeroed bytes are added past the request; the bound keeps size + 2 from wrapping
    // around SIZE_MAX.
    void* block = size < SIZE_MAX - 2 ? std::calloc(size + 2, 1) : nullptr;
    if (!block)
        OutOfMemoryAlert();
    return block;
}

void OutOfMemoryAlert()
{
    HideBox();
    Tone(1200, 1000);
    ShowBox({"FATAL ERROR", "Out Of Memory!",
                "Terminate all other running applications such as EXPLORER etc.,",
                "or inrcease the system memory, or decrease the VOXA 32 signal memory.",
                "Hint: We recommend min. 24 MByte system memory!"},
        "ok", "");
    CurveKindText = "--";
    EndProgram();
}
