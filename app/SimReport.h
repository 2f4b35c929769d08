// The simulator's report: the summary over seeds, the bands of several seeds, the plots drawn by
// gnuplot from the CSV files (SVG in report.html, PNG beside it).
#pragma once
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

// Median and range of a list of values ({} when it is empty).
nlohmann::json SimSpread(std::vector<double> values);

// The summary of several seeds from their summary.json files.
nlohmann::json AggregateSimSummaries(const std::vector<nlohmann::json>& seeds);

// Writes the plots and report.html into `out` from the seed folders (`out` itself for one seed;
// for several also summary.json, bands.csv and waits.csv). False, with a message, when it fails.
bool WriteSimReport(const std::filesystem::path& out, const std::vector<std::filesystem::path>& seedDirs);
