// Stands in for a platform plugin of a caller's own: Qt finds it by its metadata (the platform
// "marker"), and loading it creates the file beside it whose name is its own with ".loaded" added,
// which tells a test that the caller's code ran. It is no working platform.
#include <QObject>
#include <QtPlugin>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

__attribute__((constructor)) void MarkLoaded()
{
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&MarkLoaded), &self) == 0 || self.dli_fname == nullptr)
        return;
    const std::string marker = std::string(self.dli_fname) + ".loaded";
    const int file = open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file >= 0)
        close(file);
}

} // namespace

class TMarkerPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE "MarkerPlugin.json")
};

#include "MarkerPlugin.moc"
