#include "session/workplaceregister.h"
#include <algorithm>

std::optional<RegisteredWorkplace> WorkplaceOf(const SessionFacts& facts,
                                               const std::vector<MeasurementPoint>& points) {
    RegisteredWorkplace w;
    w.customer = facts.organisation.simplified();
    w.name = facts.workplace.simplified();
    w.number = facts.workplaceNumber.simplified();
    if (w.customer.isEmpty() || (w.name.isEmpty() && w.number.isEmpty()))
        return std::nullopt;
    w.address = facts.address.simplified();
    w.profession = facts.profession.simplified();
    w.category = facts.category;
    w.posture = facts.posture;
    for (const MeasurementPoint& p : points)
        if (p != MeasurementPoint{} && std::find(w.points.begin(), w.points.end(), p) == w.points.end())
            w.points.push_back(p);
    return w;
}
