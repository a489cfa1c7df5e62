#include "link/HardwarePort.h"
#include "link/ProcessGuard.h"
#include "remote/Remote64.h"
#include "ui/Application.h"
#include "ui/Form1.h"

// The tool on the machine's own parallel port.
int main(int argc, char** argv)
{
    // Before anything else: the launcher has granted this process the ports, and no process of
    // the same user may trace it and run code of its own in it.
    ForbidTracing();
    // Next, so that nothing installed later takes the port instructions' fault.
    InstallPortFaultHandler();
    TApplication application(argc, argv);
    TForm1 form([] { return std::make_unique<TRemote64>(HardwarePort()); });
    form.show();
    return application.exec();
}
