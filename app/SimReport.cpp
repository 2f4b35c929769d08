// The simulator's summary over seeds, bands, plots and report page.
#include "app/SimReport.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "app/SimRecorder.h"

// Turns the files of one or more simulated runs into an HTML page with plots. WriteSimReport loads
// the summaries; for several seeds it also merges them with AggregateSimSummaries and writes
// bands.csv and waits.csv, while a single seed is plotted straight from its own CSV files. Plots
// builds the gnuplot commands, which RunGnuplot runs inside the output directory, and the
// resulting SVG pictures are pasted into the page beside the tables. The column numbers in the
// plot commands follow the column order of the CSV writers, so the two have to change together.
extern char** environ;

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {
struct Csv {
    std::vector<std::string> header;
    std::vector<std::vector<double>> rows;
};

// Our own CSV files: a header and numbers; fields that are not numbers read as 0.
Csv ReadCsv(const fs::path& path) {
    Csv csv;
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return csv;
    std::istringstream h(line);
    for (std::string f; std::getline(h, f, ',');) csv.header.push_back(f);
    while (std::getline(in, line)) {
        std::vector<double> row;
        std::istringstream l(line);
        for (std::string f; std::getline(l, f, ',');) row.push_back(std::atof(f.c_str()));
        csv.rows.push_back(std::move(row));
    }
    return csv;
}

// Unlike the CSV reader this one throws, on a file that cannot be opened as well as on broken
// JSON; WriteSimReport catches both.
json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path.string() + ": cannot be read");
    return json::parse(in);
}

// Ten significant digits keep whole numbers below ten billion exact and without an exponent;
// 12345678901 becomes 1.23456789e+10, which gnuplot still reads as a number.
std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string Html(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

// A null, such as the purchase time of a track that was not bought, shows as a dash.
std::string Time(const json& seconds) { return seconds.is_number() ? SimClockText(seconds.get<double>()) : "–"; }

// The bands of several seeds, row by row of their timelines: median, minimum and maximum.
void WriteBands(const fs::path& out, const std::vector<Csv>& timelines, const std::vector<std::string>& tracks) {
    // The shortest timeline sets the length, so every row has a value from each seed's table. One
    // empty timeline leaves just the header.
    size_t rows = timelines.front().rows.size();
    for (const Csv& t : timelines) rows = std::min(rows, t.rows.size());
    std::ofstream f(out / "bands.csv");
    f << "time_s";
    for (const char* c : {"balance", "income_per_min", "level"}) f << "," << c << "_median," << c << "_min," << c << "_max";
    for (const auto& n : tracks) f << "," << n << "_level_median," << n << "_level_min," << n << "_level_max";
    f << "\n";
    // Zero-based timeline columns for balance, income and level, in the order of the header above
    // and not of the timeline. Each takes three columns in the output, so gnuplot, which counts
    // from 1, finds them at 2, 5 and 8 and the first track at 11.
    std::vector<size_t> columns{1, 4, 2};
    // The first five timeline columns are general and each track adds three, its level first:
    // track 0 is at 5, track 1 at 8.
    for (size_t i = 0; i < tracks.size(); ++i) columns.push_back(5 + 3 * i);
    for (size_t r = 0; r < rows; ++r) {
        // Rows are matched by their position and take the first seed's time, so the seeds need
        // rows at the same simulated times.
        f << Num(timelines.front().rows[r][0]);
        for (size_t c : columns) {
            std::vector<double> v;
            for (const Csv& t : timelines)
                if (c < t.rows[r].size()) v.push_back(t.rows[r][c]);
            const json s = SimSpread(v);
            // If no seed has this column the spread is an empty object, and the defaults write
            // zeros.
            f << "," << Num(s.value("median", 0.0)) << "," << Num(s.value("min", 0.0)) << "," << Num(s.value("max", 0.0));
        }
        f << "\n";
    }
}

// The waits before purchases of several seeds, by the simulated hour (ten minutes in a short run) in
// which they ended; purchases made back to back (under a second apart) are no wait and are left out.
void WriteWaitBands(const fs::path& out, const std::vector<Csv>& purchases, double hours) {
    const double bin = hours <= 6 ? 600 : 3600;
    std::map<int64_t, std::vector<double>> byBin;
    for (const Csv& p : purchases)
        for (const auto& row : p.rows)
            if (row.size() >= 2 && row[1] >= 1) byBin[static_cast<int64_t>(row[0] / bin)].push_back(row[1]);
    std::ofstream f(out / "waits.csv");
    f << "from_s,to_s,wait_s_median,wait_s_min,wait_s_max,purchases\n";
    // The map holds just the bins in which a wait ended, in order of time; the others get no line
    // in the file.
    for (auto& [index, v] : byBin) {
        const json s = SimSpread(v);
        f << Num(static_cast<double>(index) * bin) << "," << Num(static_cast<double>(index + 1) * bin) << ","
          << Num(s["median"]) << "," << Num(s["min"]) << "," << Num(s["max"]) << "," << v.size() << "\n";
    }
}

struct Plot {
    std::string name, title, body;
};

// Builds the body of each plot, while WriteSimReport adds terminal, title and output file. File
// names in the bodies are relative, so gnuplot must run in the directory that holds the CSV files.
std::vector<Plot> Plots(bool bands, const std::vector<std::string>& tracks) {
    std::vector<Plot> plots;
    const std::string x = "($1/3600)";
    // Values that a log scale cannot show are left out rather than drawn at zero.
    auto pos = [](int col) { return "($" + std::to_string(col) + ">0?$" + std::to_string(col) + ":1/0)"; };
    const std::string common = "set datafile separator ','\nset xlabel 'simulated hours'\nset grid\nset key top left\n";
    if (!bands) {
        plots.push_back({"balance", "Balance and income per minute (log scale)",
                         common + "set logscale y\nset ylabel 'coins'\nplot 'timeline.csv' skip 1 using " + x + ":" +
                             pos(2) + " with lines lw 2 title 'balance', '' skip 1 using " + x + ":" + pos(5) +
                             " with lines title 'income per minute'\n"});
        plots.push_back({"level", "Player level",
                         common + "set ylabel 'level'\nplot 'timeline.csv' skip 1 using " + x +
                             ":3 with steps lw 2 title 'player level'\n"});
        plots.push_back({"wait", "Wait before each purchase (log scale; back-to-back purchases left out)",
                         common + "set logscale y\nset ylabel 'minutes'\nplot 'purchases.csv' skip 1 using " + x +
                             ":($2>=1?$2/60:1/0) with points pt 7 ps 0.4 title 'wait before the purchase'\n"});
        std::string t = common + "set ylabel 'track level'\nplot ";
        // gnuplot counts columns from 1, so the level of track 0 is in column 6 and that of track
        // 1 in column 9. The level is written as 0 until the track is owned, so the line starts at
        // the purchase.
        for (size_t i = 0; i < tracks.size(); ++i)
            t += std::string(i ? ", " : "") + "'timeline.csv' skip 1 using " + x + ":($" + std::to_string(6 + 3 * i) +
                 ">0?$" + std::to_string(6 + 3 * i) + ":1/0) with lines lw 2 title '" + tracks[i] + "'";
        plots.push_back({"tracks", "Level of each track (from its purchase on)", t + "\n"});
        return plots;
    }
    // The argument is the column of the median; the minimum and maximum must follow it directly,
    // as WriteBands writes them. The filled area is drawn first so that the median line lies on
    // top of it. On a log scale a minimum of zero leaves that part of the area out.
    auto band = [&](int median, const std::string& what, const std::string& colour, bool log) {
        const std::string lo = log ? pos(median + 1) : std::to_string(median + 1);
        const std::string hi = log ? pos(median + 2) : std::to_string(median + 2);
        const std::string mid = log ? pos(median) : std::to_string(median);
        return "'bands.csv' skip 1 using " + x + ":" + lo + ":" + hi + " with filledcurves fc rgb '" + colour +
               "' fs transparent solid 0.3 noborder title '" + what + " min-max', '' skip 1 using " + x + ":" + mid +
               " with lines lw 2 lc rgb '" + colour + "' title '" + what + " median'";
    };
    plots.push_back({"balance", "Balance and income per minute over the seeds (log scale)",
                     common + "set logscale y\nset ylabel 'coins'\nplot " + band(2, "balance", "#1f5fa8", true) + ", " +
                         band(5, "income per minute", "#d9822b", true) + "\n"});
    plots.push_back({"level", "Player level over the seeds",
                     common + "set ylabel 'level'\nplot " + band(8, "player level", "#2a9d4b", false) + "\n"});
    // A bin is drawn at its middle: the sum of its ends over 7200 halves it and turns seconds into
    // hours, so 7200 and 10800 give 2.5. The waits are divided by 60 to show minutes.
    plots.push_back({"wait", "Wait before a purchase over the seeds (log scale; back-to-back purchases left out)",
                     common + "set logscale y\nset xrange [0:]\nset ylabel 'minutes'\nplot 'waits.csv' skip 1 using "
                              "(($1+$2)/7200):($4/60):($5/60) with filledcurves fc rgb '#8e44ad' fs transparent solid 0.3 "
                              "noborder title 'wait min-max', '' skip 1 using (($1+$2)/7200):($3/60) with linespoints "
                              "lw 2 pt 7 ps 0.5 lc rgb '#8e44ad' title 'wait median'\n"});
    std::string t = common + "set ylabel 'track level (median)'\nplot ";
    // Seeds that do not own the track yet count with level 0, so the line begins once the median
    // is above zero: levels 0, 0 and 4 draw nothing, 0, 3 and 4 draw 3.
    for (size_t i = 0; i < tracks.size(); ++i)
        t += std::string(i ? ", " : "") + "'bands.csv' skip 1 using " + x + ":($" + std::to_string(11 + 3 * i) + ">0?$" +
             std::to_string(11 + 3 * i) + ":1/0) with lines lw 2 title '" + tracks[i] + "'";
    plots.push_back({"tracks", "Level of each track over the seeds (median, from its purchase on)", t + "\n"});
    return plots;
}

// Runs gnuplot on a script in `dir`; false when it cannot be run or fails.
bool RunGnuplot(const fs::path& dir, const std::string& script) {
    std::vector<std::string> args{"gnuplot", script};
    std::vector<char*> argv;
    // argv points into the strings of args, which must stay alive and unchanged until the spawn;
    // the list has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The directory changes in the child alone, so relative paths in this process keep their
    // meaning.
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    pid_t pid = -1;
    // The call returns an error number instead of setting errno. A missing program can show up
    // here or as exit status 127 from the child, and both end in false.
    const int rc = posix_spawnp(&pid, "gnuplot", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    // Waiting for the child makes sure the pictures are finished before the page reads them.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string InlineSvg(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string svg = ss.str();
    // The XML declaration and doctype before the svg tag do not belong inside an HTML body, so
    // they are cut off. A missing file or one without the tag gives an empty text.
    const auto at = svg.find("<svg");
    return at == std::string::npos ? "" : svg.substr(at);
}

std::string SummaryTable(const json& s, bool several) {
    std::ostringstream h;
    // A value is a plain number or null for one seed, but a spread object for several. A spread of
    // no values, as for a track that no seed bought, is an empty object and shows as a dash.
    auto cell = [&](const json& v) {
        if (!several) return Time(v);
        if (!v.is_object() || !v.contains("median")) return std::string("–");
        return Time(v["median"]) + " (" + Time(v["min"]) + " – " + Time(v["max"]) + ")";
    };
    h << "<h2>Player levels</h2><table><tr><th>level</th><th>reached at" << (several ? " (median, range)" : "")
      << "</th></tr>";
    // In a merged summary the level entry is itself the spread with the level added, so it goes to
    // the cell whole; for one seed the time is a field of the entry.
    for (const json& l : s["player_levels"])
        h << "<tr><td>" << l["level"] << "</td><td>" << cell(several ? l : l["time_s"]) << "</td></tr>";
    h << "</table><h2>Tracks</h2><table><tr><th>track</th><th>bought at</th></tr>";
    for (const json& t : s["track_unlocks"])
        h << "<tr><td>" << Html(t["track"].get<std::string>()) << "</td><td>"
          << cell(several ? t["bought"] : t["bought_s"]) << "</td></tr>";
    h << "</table><h2>Longest wait between purchases</h2><p>";
    // Over several seeds this is the spread of each seed's longest wait; the start, the end and
    // the purchase that ended it are known for a single seed alone.
    if (several)
        h << cell(s["longest_wait"]);
    else
        h << Time(s["longest_wait"]["seconds"]) << " from " << Time(s["longest_wait"]["from_s"]) << " to "
          << Time(s["longest_wait"]["to_s"])
          << (s["longest_wait"]["until_end"].get<bool>() ? " (still waiting at the end)"
                                                         : " before " + Html(s["longest_wait"]["bought"].get<std::string>()));
    h << "</p><h2>Coins earned by source</h2><table>";
    for (auto& [k, v] : s["coins_by_source"].items())
        h << "<tr><td>" << Html(k) << "</td><td>" << (several ? Num(v.value("median", 0.0)) : Num(v.get<double>()))
          << "</td></tr>";
    h << "</table>";
    return h.str();
}
}  // namespace

// Taken by value because it is sorted here. An even count averages the two middle values: 4, 1, 3,
// 2 gives median 2.5, minimum 1 and maximum 4. The seeds field counts the values passed in, which
// can be fewer than the seeds of the run.
json SimSpread(std::vector<double> v) {
    if (v.empty()) return json::object();
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {{"median", median}, {"min", v.front()}, {"max", v.back()}, {"seeds", n}};
}

// Needs at least one summary, and all of them from the same policy, hours and track list, since
// those are taken from the first.
json AggregateSimSummaries(const std::vector<json>& seeds) {
    json s;
    s["seeds"] = json::array();
    for (const json& x : seeds) s["seeds"].push_back(x["seed"]);
    s["policy"] = seeds.front()["policy"];
    s["hours"] = seeds.front()["hours"];
    // Grouped by level because seeds can end at different ones. If two of five seeds reached a
    // level, its spread covers those two and says seeds 2; the others do not count as late.
    std::map<int, std::vector<double>> levels;
    for (const json& x : seeds)
        for (const json& l : x["player_levels"]) levels[l["level"].get<int>()].push_back(l["time_s"].get<double>());
    s["player_levels"] = json::array();
    for (auto& [level, v] : levels) {
        json l = SimSpread(v);
        l["level"] = level;
        s["player_levels"].push_back(l);
    }
    s["track_unlocks"] = json::array();
    const json& first = seeds.front()["track_unlocks"];
    // Tracks are matched by their index, so each summary must list them in the same order.
    for (size_t i = 0; i < first.size(); ++i) {
        std::vector<double> bought, available;
        for (const json& x : seeds) {
            const json& t = x["track_unlocks"][i];
            // A null time is left out, so the median is over the seeds that bought the track and
            // not over the whole set.
            if (t["bought_s"].is_number()) bought.push_back(t["bought_s"].get<double>());
            if (t["available_s"].is_number()) available.push_back(t["available_s"].get<double>());
        }
        s["track_unlocks"].push_back({{"track", first[i]["track"]}, {"bought", SimSpread(bought)},
                                      {"available", SimSpread(available)}});
    }
    std::vector<double> waits, balances, finalLevels, rates;
    std::map<std::string, std::vector<double>> sources;
    for (const json& x : seeds) {
        waits.push_back(x["longest_wait"]["seconds"].get<double>());
        balances.push_back(x["final"]["balance"].get<double>());
        finalLevels.push_back(x["final"]["level"].get<double>());
        rates.push_back(x["simulated_s_per_wall_s"].get<double>());
        for (auto& [k, v] : x["coins_by_source"].items()) sources[k].push_back(v.get<double>());
    }
    s["longest_wait"] = SimSpread(waits);
    s["final_balance"] = SimSpread(balances);
    s["final_level"] = SimSpread(finalLevels);
    s["simulated_s_per_wall_s"] = SimSpread(rates);
    s["coins_by_source"] = json::object();
    for (auto& [k, v] : sources) s["coins_by_source"][k] = SimSpread(v);
    // The full summaries stay in the merged file, so a single seed can still be looked up there.
    s["per_seed"] = seeds;
    return s;
}

// Needs at least one directory. With a single seed nothing is copied, so out must be that seed's
// own directory for the plots to find timeline.csv and purchases.csv.
bool WriteSimReport(const fs::path& out, const std::vector<fs::path>& seedDirs) {
    const bool several = seedDirs.size() > 1;
    json summary;
    std::vector<std::string> tracks;
    // An unreadable summary or a field of the wrong type throws, and the function then returns
    // false before it writes any plot or page.
    try {
        std::vector<json> summaries;
        std::vector<Csv> timelines, purchases;
        for (const fs::path& d : seedDirs) {
            summaries.push_back(ReadJson(d / "summary.json"));
            if (several) {
                timelines.push_back(ReadCsv(d / "timeline.csv"));
                purchases.push_back(ReadCsv(d / "purchases.csv"));
            }
        }
        for (const json& t : summaries.front()["track_unlocks"]) tracks.push_back(t["track"].get<std::string>());
        summary = several ? AggregateSimSummaries(summaries) : summaries.front();
        if (several) {
            std::ofstream(out / "summary.json") << summary.dump(2) << "\n";
            WriteBands(out, timelines, tracks);
            WriteWaitBands(out, purchases, summary["hours"].get<double>());
        }
    } catch (const std::exception& e) {
        std::cerr << "furlong sim: the report cannot be made: " << e.what() << "\n";
        return false;
    }

    const std::vector<Plot> plots = Plots(several, tracks);
    std::ofstream gp(out / "plots.gp");
    for (const Plot& p : plots) {
        for (const char* kind : {"svg", "png"}) {
            // Clears the log scale, ranges and labels of the plot before, which would otherwise
            // carry over into this one.
            gp << "reset\n";
            if (std::string(kind) == "svg")
                gp << "set terminal svg size 960,440 dynamic font 'DejaVu Sans,12' background rgb 'white'\n";
            else
                gp << "set terminal pngcairo size 960,440 font 'DejaVu Sans,11' background rgb 'white'\n";
            // The page gives each plot a caption; the picture on its own carries its title.
            gp << "set output '" << p.name << "." << kind << "'\n";
            if (std::string(kind) == "png") gp << "set title '" << p.title << "'\n";
            gp << p.body << "unset output\n";
        }
    }
    // Closing writes out what is still buffered; gnuplot would otherwise read a script that is cut
    // short.
    gp.close();
    // A failure here does not end the report: the page is still written with its tables and a note
    // in place of each picture, and the result is true.
    const bool drawn = RunGnuplot(out, "plots.gp");
    if (!drawn) std::cerr << "furlong sim: gnuplot could not draw the plots (missing, or it failed on plots.gp); the CSV files are written\n";

    std::ofstream html(out / "report.html");
    html << "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Furlong balance simulation</title><style>"
            "body{font-family:'DejaVu Sans',sans-serif;margin:24px;max-width:1000px}table{border-collapse:collapse}"
            "td,th{border:1px solid #ccc;padding:3px 10px;text-align:left}figure{margin:16px 0}svg{max-width:100%;height:auto}"
            "</style></head><body>";
    html << "<h1>Furlong balance simulation</h1><p>Policy <b>" << Html(summary["policy"].get<std::string>())
         << "</b>, " << Num(summary["hours"].get<double>()) << " simulated hours, ";
    if (several)
        html << seedDirs.size() << " seeds: values are medians with the range over the seeds";
    else
        html << "seed " << summary["seed"] << ", " << Num(std::round(summary["simulated_s_per_wall_s"].get<double>()))
             << " simulated seconds per wall second";
    html << ". The plots are drawn from the CSV files beside this page.</p>";
    for (const Plot& p : plots) {
        html << "<figure><figcaption><b>" << Html(p.title) << "</b> (<a href='" << p.name << ".png'>PNG</a>)</figcaption>";
        // The SVG goes into the page itself, so the plots show without their files; the PNG is
        // linked by a relative name and has to stay beside the page.
        html << (drawn ? InlineSvg(out / (p.name + ".svg")) : "<p>not drawn: gnuplot is missing</p>") << "</figure>";
    }
    html << SummaryTable(summary, several) << "</body></html>\n";
    return true;
}
