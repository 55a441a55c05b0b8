#include "qt/qt_serial_port.h"

namespace tavik {

QtPortProvider::QtPortProvider(std::vector<std::string> extraPorts) : extraPorts_(std::move(extraPorts)) {}

std::vector<std::string> QtPortProvider::ListPorts() { return extraPorts_; }

std::unique_ptr<SerialPort> QtPortProvider::Open(const std::string&) { return nullptr; }

}  // namespace tavik
