#include "app/SorikaiApp.h"
#include "process/ProcessHardening.h"

int main(int argc, char** argv)
{
    HardenProcess();
    CSorikaiApp app;
    return app.Run(argc, argv);
}
