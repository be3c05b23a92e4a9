#pragma once

class LoggerStore;
class ReadingStore;

// The measurement protocol export that "Передать данные в  Excel" runs: the live readings from the live
// page, the downloaded records from the logger page. The implementation (and the automation references it
// keeps from one export to the next) lives here; the main window only calls it.
class ProtocolExport {
public:
    virtual ~ProtocolExport() = default;
    virtual void Run(int pageIndex, const ReadingStore& live, const LoggerStore& logger) = 0;
};
