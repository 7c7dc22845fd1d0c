#include "app/SorikaiApp.h"

int main(int argc, char** argv)
{
    CSorikaiApp app;
    return app.Run(argc, argv);
}
