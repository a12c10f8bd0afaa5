/*
 * Turns a recorded run into JSON and back, and writes and reads it as a file. Reading distrusts
 * the document: each value is checked for type or range before it is used, and the result is built
 * in a local record that replaces the caller's only at the end, so a refused document leaves the
 * caller's record as it was. The writer and reader must agree on the two frame forms and the hex
 * text of the stores.
 */
#include "app/common/RunRecord.h"

#include <cmath>
#include <fstream>

#include "engine/store/FileRead.h"
#include "engine/store/JsonMapping.h"

namespace {

// Screens and steps a record may hold: anything else is a damaged file, not a run.
constexpr int kMaxScreenSide = 16384;
// Also the upper limit readFrame() puts on a step, so a recording with a longer frame would be
// refused on reading.
constexpr double kMaxStepSeconds = 1.0;

// Store files can hold any bytes, while JSON strings must be UTF-8, so each byte becomes two
// digits: 0x1f gives "1f".
std::string toHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Only lower-case letters count, as toHex() writes them; "1F" is refused.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Two digits make a byte, so an odd length means text was lost. On a bad digit `out` is left
// partly filled and must not be used.
bool fromHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]), low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

bool isScreenSide(const nlohmann::json& j) { return j.is_number_integer() && j.get<int>() >= 1 && j.get<int>() <= kMaxScreenSide; }

bool readFrame(const nlohmann::json& j, RunRecord::Frame& frame) {
    // A frame is a bare step or [step, width, height]. An array of another length becomes null
    // here, which the number test below refuses.
    const nlohmann::json& step = j.is_array() ? (j.size() == 3 ? j[0] : nlohmann::json()) : j;
    if (!step.is_number() || !std::isfinite(step.get<double>()) || step.get<double>() < 0.0 ||
        step.get<double>() > kMaxStepSeconds)
        return false;
    frame.dt = step.get<float>();
    if (j.is_array()) {
        if (!isScreenSide(j[1]) || !isScreenSide(j[2])) return false;
        frame.width = j[1].get<int>();
        frame.height = j[2].get<int>();
    }
    return true;
}

}  // namespace

nlohmann::json RunRecord::toJson() const {
    nlohmann::json storeFiles = nlohmann::json::object();
    for (const auto& [name, bytes] : stores) storeFiles[name] = toHex(bytes);
    nlohmann::json steps = nlohmann::json::array();
    // The float widens to double exactly, and its printed form reads back as the same float, so a
    // replay gets identical steps. Width 0 marks an unchanged screen and keeps the common frame a
    // single number.
    for (const Frame& f : frames)
        steps.push_back(f.width > 0 ? nlohmann::json::array({f.dt, f.width, f.height}) : nlohmann::json(f.dt));
    return {{"version", kVersion},
            {"platform", platform},
            {"level", launch.level},
            {"template", launch.templateFile},
            {"scene", launch.scene},
            {"seed", launch.seed},
            {"ads", launch.ads},
            {"screen", {width, height}},
            {"remote", remote},
            {"stores", storeFiles},
            {"frames", steps},
            {"input", input}};
}

bool RunRecord::fromJson(const nlohmann::json& doc, RunRecord& out, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = why;
        return false;
    };
    if (!doc.is_object() || doc.value("version", 0) != kVersion) return fail("not a run record of version 1");
    RunRecord r;
    const nlohmann::json& screen = doc.value("screen", nlohmann::json());
    if (!screen.is_array() || screen.size() != 2 || !isScreenSide(screen[0]) || !isScreenSide(screen[1]))
        return fail("\"screen\" must be [width, height]");
    r.width = screen[0].get<int>();
    r.height = screen[1].get<int>();
    const nlohmann::json& level = doc.value("level", nlohmann::json(0));
    const nlohmann::json& seed = doc.value("seed", nlohmann::json(1));
    if (!level.is_number_integer() || level.get<int64_t>() < 0 || level.get<int64_t>() > 1000000)
        return fail("\"level\" must be a level number");
    // The parser stores whole numbers from 0 up as unsigned, but the default json(1) above is a
    // signed integer, so the second test is what lets a missing seed through.
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<int64_t>() >= 0))
        return fail("\"seed\" must be a whole number of 0 or more");
    r.launch.level = level.get<int>();
    r.launch.seed = seed.get<uint64_t>();
    for (const char* key : {"platform", "template", "scene", "ads"})
        if (doc.contains(key) && !doc[key].is_string()) return fail(std::string("\"") + key + "\" must be text");
    r.platform = doc.value("platform", "desktop");
    r.launch.templateFile = doc.value("template", "");
    r.launch.scene = doc.value("scene", "");
    r.launch.ads = doc.value("ads", "ready");
    r.remote = doc.value("remote", nlohmann::json());
    if (!r.remote.is_null() && !r.remote.is_object()) return fail("\"remote\" must be an object or null");
    const nlohmann::json& stores = doc.value("stores", nlohmann::json::object());
    if (!stores.is_object()) return fail("\"stores\" must be an object");
    for (const auto& [name, hex] : stores.items()) {
        std::string bytes;
        // Stores are files directly in the data folder, so a name with a path in it has no place
        // here. ".." is refused anywhere in the name, even in "a..b".
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
            return fail("store file name '" + name + "' is not a plain file name");
        if (!hex.is_string() || !fromHex(hex.get<std::string>(), bytes))
            return fail("store file '" + name + "' is not hex text");
        r.stores.emplace_back(name, std::move(bytes));
    }
    // A missing frame list gives null and is refused, whereas missing stores or input count as
    // empty.
    const nlohmann::json& frames = doc.value("frames", nlohmann::json());
    if (!frames.is_array()) return fail("\"frames\" must be a list of time steps");
    for (size_t i = 0; i < frames.size(); ++i) {
        Frame f;
        if (!readFrame(frames[i], f)) return fail("frame " + std::to_string(i) + " is not a step of 0..1 s (and a screen)");
        r.frames.push_back(f);
    }
    r.input = doc.value("input", nlohmann::json::array());
    if (!r.input.is_array()) return fail("\"input\" must be a list of input events");
    out = std::move(r);
    return true;
}

bool RunRecord::write(const std::string& file, std::string& error) const {
    // Written beside and renamed into place: a crash mid-write keeps the last whole record.
    const std::string partial = file + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        // The replace handler swaps invalid UTF-8 for a replacement character; the default handler
        // would throw and lose the whole record.
        out << toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        if (!out) {
            error = "cannot write " + partial;
            return false;
        }
    }
    // The partial file sits in the same folder as its target, because rename cannot move a file
    // across file systems.
    if (std::rename(partial.c_str(), file.c_str()) != 0) {
        error = "cannot move the record into place at " + file;
        return false;
    }
    return true;
}

bool RunRecord::read(const std::string& file, RunRecord& out, std::string& error) {
    const eng::FileRead read = eng::FileRead::of(file);
    if (!read.ok()) {
        error = "run record " + read.describe(file);
        return false;
    }
    nlohmann::json doc;
    std::string why;
    if (!eng::parseJson(read.text, doc, &why) || !fromJson(doc, out, why)) {
        error = file + ": " + why;
        return false;
    }
    return true;
}
