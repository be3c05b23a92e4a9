#pragma once
#include "link/portbackend.h"
#include <memory>

// The backend the program talks to real ports through: QSerialPort on Linux, the Win32 serial calls on
// Windows (each in a file of its own, chosen by the build).
std::unique_ptr<PortBackend> MakeSystemPortBackend();
