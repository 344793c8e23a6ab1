/*
 * Adds up counts in memory and renders them as one text page on demand. The recording methods and
 * text() take the same mutex, so a page shows one moment: no request is half counted in it. Labels
 * come out in sorted order, since the counts sit in ordered maps, and a route, status or reason
 * has no line until it is first recorded.
 */
#include "Metrics.h"

#include <sstream>

void Metrics::request(const std::string& route, unsigned status, double seconds) {
    std::lock_guard lock(mutex_);
    ++requests_[{route, status}];
    Histogram& h = latency_[route];
    // Buckets are cumulative, as Prometheus expects: a request is counted in each bucket whose
    // bound it does not exceed. One of 0.003 s misses the first three bounds and counts in the
    // nine from 0.005 up; one of 3 s counts in none, only in `total`.
    for (std::size_t i = 0; i < BUCKETS.size(); ++i)
        if (seconds <= BUCKETS[i]) ++h.counts[i];
    ++h.total;
    h.sum += seconds;
}

void Metrics::verification(bool accepted) {
    std::lock_guard lock(mutex_);
    ++(accepted ? accepted_ : refused_);
}

void Metrics::rejection(const std::string& reason) {
    std::lock_guard lock(mutex_);
    ++rejections_[reason];
}

std::string Metrics::text() const {
    std::ostringstream out;
    std::lock_guard lock(mutex_);
    out << "# HELP brimvex_requests_total Requests answered, by route and status.\n"
           "# TYPE brimvex_requests_total counter\n";
    for (const auto& [key, n] : requests_)
        out << "brimvex_requests_total{route=\"" << key.first << "\",status=\"" << key.second << "\"} " << n
            << '\n';
    out << "# HELP brimvex_request_seconds Time from a whole request to its answer, by route.\n"
           "# TYPE brimvex_request_seconds histogram\n";
    for (const auto& [route, h] : latency_) {
        for (std::size_t i = 0; i < BUCKETS.size(); ++i)
            out << "brimvex_request_seconds_bucket{route=\"" << route << "\",le=\"" << BUCKETS[i] << "\"} "
                << h.counts[i] << '\n';
        // The +Inf bucket has to equal the count, so both print `total`, which also holds the
        // requests slower than the last bound.
        out << "brimvex_request_seconds_bucket{route=\"" << route << "\",le=\"+Inf\"} " << h.total << '\n';
        out << "brimvex_request_seconds_sum{route=\"" << route << "\"} " << h.sum << '\n';
        out << "brimvex_request_seconds_count{route=\"" << route << "\"} " << h.total << '\n';
    }
    out << "# HELP brimvex_verifications_total Rounds played again, by result.\n"
           "# TYPE brimvex_verifications_total counter\n"
        << "brimvex_verifications_total{result=\"accepted\"} " << accepted_ << '\n'
        << "brimvex_verifications_total{result=\"refused\"} " << refused_ << '\n';
    out << "# HELP brimvex_rejections_total Requests refused, by reason.\n"
           "# TYPE brimvex_rejections_total counter\n";
    for (const auto& [reason, n] : rejections_)
        out << "brimvex_rejections_total{reason=\"" << reason << "\"} " << n << '\n';
    // queued_ is called with mutex_ held, so the function given must not call back into this
    // object. Without one the gauge reads 0.
    out << "# HELP brimvex_verify_queue_length Rounds waiting for a verification thread.\n"
           "# TYPE brimvex_verify_queue_length gauge\n"
        << "brimvex_verify_queue_length " << (queued_ ? queued_() : 0) << '\n';
    return out.str();
}
