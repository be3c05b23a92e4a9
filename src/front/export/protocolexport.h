#pragma once

class MeasurementRun;

// The measurement protocol export that "Передать данные в  Excel" runs: the live readings from the live
// page, the downloaded records from the logger page, of the program's run or of a session read back from
// the journal. The main window and the journal window only call it.
class ProtocolExport {
public:
    virtual ~ProtocolExport() = default;
    virtual void Run(int pageIndex, const MeasurementRun& run) = 0;
};
