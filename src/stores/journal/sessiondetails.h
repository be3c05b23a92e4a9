#pragma once
#include "session/measurementrun.h"
#include "session/sessionstore.h"
#include <vector>

// What the journal keeps of a session beside its values: the points and heights it names, the spans of
// values credited to a point afterwards and the explicit corrections of its facts, each with who made it
// and when. Read without the values, so that a session of any length is described at once.
struct SessionDetails {
    std::vector<MeasurementPoint> points; // in the order they were named
    struct Span {
        PointAssignment::Rows rows = PointAssignment::Rows::Readings;
        Moment from, to;
        MeasurementPoint point;
        Moment made;
        QString by;
    };
    std::vector<Span> spans; // in the order made
    struct FactChange {
        QString fact, caption, before, after;
        Moment made;
        QString by;
    };
    std::vector<FactChange> factChanges; // in the order made
};

// Reads them on a read-only connection of its own; a file of an earlier version has what it kept.
StoreResult ReadSessionDetails(const QString& path, std::int64_t session, SessionDetails* details);
