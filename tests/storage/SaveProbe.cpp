// Saves its second argument into the file named by its first, for tests that watch the
// system calls of a save from outside.
#include "storage/AtomicSave.h"

#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const auto* text = reinterpret_cast<const std::uint8_t*>(argv[2]);
    return SaveFileAtomically(argv[1], {text, std::strlen(argv[2])}).Saved() ? 0 : 1;
}
