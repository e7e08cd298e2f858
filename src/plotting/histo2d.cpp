#include "plotting/histo2d.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <ostream>
#include <string>

#include "market/market_calendar.h"
#include "text/conversions.h"
#include "text/tagged_text.h"

namespace {

// Truncation toward zero; NaN and values beyond 64 bits index nothing and become -1.
std::int64_t truncate_index(double v)
{
    if (!(v > -9.2e18 && v < 9.2e18))
        return -1;
    return static_cast<std::int64_t>(v);
}

double finite_or_zero(double v) { return std::isfinite(v) ? v : 0; }

} // namespace

histo2D::histo2D() { slices.emplace(0, histo1D()); }

histo2D::histo2D(const rectangle& area, std::int64_t slices_, std::int64_t bins)
    : left(area.left()), right(area.right()), num_slices(slices_), bottom(area.bottom()),
      top(area.top()), num_y_bins(bins)
{
    for (std::int64_t s = 0; s < slices_; ++s)
        slices.emplace_hint(slices.end(), s, histo1D(bottom, top, bins));
}

// --- Geometry and lookups ---------------------------------------------------------------------

double histo2D::slice_width() const
{
    if (num_slices == 0)
        return 0;
    return finite_or_zero((right - left) / static_cast<double>(num_slices));
}

double histo2D::bin_height() const
{
    if (num_y_bins == 0)
        return 0;
    return finite_or_zero((top - bottom) / static_cast<double>(num_y_bins));
}

const histo1D* histo2D::slice(std::int64_t index) const
{
    const auto it = slices.find(index);
    return it == slices.end() ? nullptr : &it->second;
}

double histo2D::cell_weight(std::int64_t s, std::int64_t bin) const
{
    const histo1D* h = slice(s);
    return h ? finite_or_zero(h->weight(bin)) : 0;
}

double histo2D::cell_fraction(std::int64_t s, std::int64_t bin) const
{
    const histo1D* h = slice(s);
    return h ? finite_or_zero(h->fraction(bin)) : 0;
}

std::int64_t histo2D::slice_index_of(double x) const
{
    if (x == left)
        return 0;
    if (x == right)
        return num_slices - 1;
    const double w = slice_width();
    if (w == 0)
        return -1;
    const std::int64_t s = truncate_index((x - left) / w);
    // Rounding can carry a time just before right one slice too far.
    return s >= num_slices ? num_slices - 1 : s;
}

std::pair<std::int64_t, std::int64_t> histo2D::cell_of(const vector2D& p) const
{
    if (p.x < left || p.x > right || p.y < bottom || p.y > top)
        return {-1, -1};
    const std::int64_t s = slice_index_of(p.x);
    std::int64_t b = -1;
    if (p.y == bottom)
        b = 0;
    else if (p.y == top)
        b = num_y_bins - 1;
    else if (s != -1)
        if (const histo1D* h = slice(s))
            b = h->bin_of(p.y);
    return {s, b};
}

const histo1D* histo2D::slice_at(double x) const
{
    const auto [s, b] = cell_of(vector2D(x, (top + bottom) * 0.5));
    return s == -1 ? nullptr : slice(s);
}

std::int64_t histo2D::lowest_occupied_bin() const
{
    std::int64_t lo = num_y_bins - 1;
    for (const auto& [index, h] : slices)
        lo = std::min(lo, h.first_bin_or_zero());
    return lo < 0 ? 0 : lo;
}

std::int64_t histo2D::highest_occupied_bin() const
{
    std::int64_t hi = 0;
    for (const auto& [index, h] : slices)
        hi = std::max(hi, h.last_bin_or_zero());
    return hi >= num_y_bins ? num_y_bins - 1 : hi;
}

std::unique_ptr<rectangle> histo2D::new_occupied_rectangle() const
{
    double low = top;
    double high = bottom;
    for (const auto& [index, h] : slices) {
        low = std::min(low, h.occupied_left());
        high = std::max(high, h.occupied_right());
    }
    high = std::min(high, top);
    low = std::max(low, bottom);
    return std::make_unique<rectangle>(high, low, left, right);
}

std::unique_ptr<curve2D> histo2D::new_percentile_curve(double p) const
{
    p = std::clamp(p, 0.0, 100.0);
    const double w = slice_width();
    auto curve = std::make_unique<curve2D>();
    for (std::int64_t s = 0; s < num_slices; ++s) {
        const histo1D* h = slice(s);
        if (!h)
            return nullptr;
        curve->points.emplace_back(left + static_cast<double>(s) * w + 0.5 * w,
                                   h->percentile(p));
    }
    return curve;
}

double histo2D::slice_time(std::int64_t n) const
{
    const double w = slice_width();
    double t = left + 0.5 * w;
    if (!is_trading_time(t))
        t = next_trading_open(t);
    for (std::int64_t i = 0; i < n; ++i)
        t = add_trading_time(t, w);
    return t;
}

double histo2D::market_slice_time(std::int64_t n, market_region region) const
{
    const double w = slice_width();
    double t = left + 0.5 * w;
    if (!is_trading_time_in_region(t, region))
        t = next_trading_open_in_region(t, region);
    for (std::int64_t i = 0; i < n; ++i)
        t = add_trading_time_in_region(t, w, region);
    return t;
}

// --- Changes ------------------------------------------------------------------------------

void histo2D::set_weight(std::int64_t s, std::int64_t bin, double weight)
{
    const auto it = slices.find(s);
    if (it != slices.end())
        it->second.set_weight(bin, weight);
}

namespace {

// histo1D::increment with one search instead of two: this runs once for every point of every
// random walk of an analysis.
void count_one(histo1D& h, std::int64_t b)
{
    if (b < 0 || b >= h.num_bins)
        return;
    const auto it = std::lower_bound(
        h.bins.begin(), h.bins.end(), b,
        [](const histo1D::bin& a, std::int64_t i) { return a.first < i; });
    if (it != h.bins.end() && it->first == b)
        it->second += 1;
    else
        h.bins.insert(it, histo1D::bin(b, 1));
}

} // namespace

void histo2D::add_points(const std::vector<vector2D>& points)
{
    // A walk visits every slice in turn, so the slices are looked up by position rather than
    // through the map for each point.
    constexpr std::int64_t most_indexed = 1 << 20;
    std::vector<histo1D*> by_index;
    if (num_slices > 0 && num_slices <= most_indexed) {
        by_index.assign(static_cast<std::size_t>(num_slices), nullptr);
        for (auto& [index, h] : slices)
            if (index >= 0 && index < num_slices)
                by_index[static_cast<std::size_t>(index)] = &h;
    }
    for (const vector2D& p : points) {
        if (!(p.x >= left && p.x <= right))
            continue;
        const std::int64_t s = slice_index_of(p.x);
        if (s < 0)
            continue;
        histo1D* h = nullptr;
        if (s < static_cast<std::int64_t>(by_index.size())) {
            h = by_index[static_cast<std::size_t>(s)];
        } else {
            const auto it = slices.find(s);
            h = it == slices.end() ? nullptr : &it->second;
        }
        if (!h)
            continue;
        std::int64_t b;
        if (p.y < bottom)
            b = 0;
        else if (p.y > top)
            b = h->num_bins - 1;
        else if (p.y == bottom)
            b = 0;
        else if (p.y == top)
            b = num_y_bins - 1;
        else
            b = h->bin_of(p.y);
        count_one(*h, b);
    }
}

void histo2D::set_bottom(double v)
{
    bottom = v;
    for (auto& [index, h] : slices)
        h.start = v;
}

void histo2D::set_top(double v)
{
    top = v;
    for (auto& [index, h] : slices)
        h.end = v;
}

void histo2D::set_num_y_bins(std::int32_t n)
{
    num_y_bins = n;
    for (auto& [index, h] : slices)
        h.num_bins = n;
}

// --- The record -----------------------------------------------------------------------------

void histo2D::write(std::ostream& out) const
{
    // Date-times need 12 digits to keep their minutes (6 lose up to a twentieth of a day);
    // a caller that asks for more gets more.
    const std::locale old_locale = out.imbue(std::locale::classic());
    const std::streamsize old_precision = out.precision(std::max<std::streamsize>(out.precision(), 12));
    out << "<histo2D>\n";
    out << " <left> " << left << " </left>\n";
    out << " <right> " << right << " </right>\n";
    out << " <num_slices> " << num_slices << " </num_slices>\n";
    out << " <top> " << top << " </top>\n";
    out << " <bottom> " << bottom << " </bottom>\n";
    out << " <num_y_bins> " << num_y_bins << " </num_y_bins>\n";
    out << " <matrix>\n";
    // The numbers go through to_chars into one line buffer: the same text as the stream's
    // general format at its precision, without a formatted insertion per number (a large
    // fan holds millions).
    const int digits = static_cast<int>(out.precision());
    std::string line;
    char number[64];
    auto put_double = [&](double v) {
        const auto [end, ec] =
            std::to_chars(number, number + sizeof number, v, std::chars_format::general, digits);
        line.append(number, ec == std::errc() ? end : number);
    };
    auto put_int = [&](std::int64_t v) {
        const auto [end, ec] = std::to_chars(number, number + sizeof number, v);
        line.append(number, ec == std::errc() ? end : number);
    };
    for (const auto& [index, h] : slices) {
        line.clear();
        put_int(index);
        line += ' ';
        put_double(h.start);
        line += ' ';
        put_double(h.end);
        line += ' ';
        put_int(num_y_bins);
        for (const histo1D::bin& b : h.bins) {
            line += ' ';
            put_int(b.first);
            line += ' ';
            put_double(b.second);
        }
        line += '\n';
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    out << " </matrix>\n";
    out << "</histo2D>\n";
    out.flush();
    out.precision(old_precision);
    out.imbue(old_locale);
}

// The older form: <slice> holds <index> n </index> <value> (a histo1D record) </value> pairs.
void histo2D::read_slice_form(std::string_view content)
{
    slices.clear();
    std::size_t offset = 0;
    while (offset < content.size()) {
        const element_offsets index = find_tagged_element(content, "index", offset);
        if (!index.found())
            break;
        const element_offsets value = find_tagged_element(content, "value", offset);
        if (!value.found())
            break;
        const std::int64_t s = string_to_int(tagged_element_content(content, index, "index"));
        histo1D h;
        h.read(tagged_element_raw_content(content, value, "value"));
        slices.emplace(s, std::move(h));
        offset = value.close_pos + 1;
    }
}

namespace {

// The blanks of the "C" locale, whatever locale the process has set.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

namespace {

// The number that starts at `at` (blanks already passed), as std::from_chars reads the whole
// word; false, with `at` unmoved, when the word is not a number.
bool read_word(const char*& at, const char* end, double& v)
{
    const char* first = at;
    if (*first == '+')
        ++first;
    // The digits are read as they are passed: a word of at most 15 of them is the value
    // from_chars gives (exact in a double), at a fraction of the cost.
    std::uint64_t n = 0;
    const char* p = first;
    while (p < end && p - first < 16 && static_cast<unsigned>(*p - '0') <= 9)
        n = n * 10 + static_cast<unsigned>(*p++ - '0');
    if (p != first && p - first <= 15 && (p == end || is_blank(*p))) {
        v = static_cast<double>(n);
    } else {
        while (p < end && !is_blank(*p))
            ++p;
        const auto [stop, ec] = std::from_chars(first, p, v);
        if (ec != std::errc() || stop != p)
            return false;
    }
    at = p;
    return true;
}

// The next word's number, blanks before it passed; false at the end of the line or at a word
// that is not a number.
bool read_next(const char*& at, const char* end, double& v)
{
    while (at < end && is_blank(*at))
        ++at;
    return at < end && read_word(at, end, v);
}

} // namespace

// One slice per line: index, start, end, bin count, then (bin, weight) pairs. A line ends at
// its first word that is not a number; lines of fewer than four numbers make no slice, and a
// line of four is a slice without weights. The first line of an index makes its slice. The
// first line that is not read whole (more than blanks left, a bin without its weight) is
// named in unread_.
//
// The bins go straight into the fan's block, each slice's after the last's: a pair takes at
// least four bytes of the text (a blank and a digit each), which bounds the block, and what
// the bins leave of it is given up once the last line is read.
void histo2D::read_matrix(std::string_view content)
{
    slices.clear();
    constexpr std::size_t longest_line = 99999;
    std::pmr::memory_resource* const block =
        store_.renew(content.size() / 4 * sizeof(histo1D::bin));
    const auto index_less = [](const histo1D::bin& a, const histo1D::bin& b) {
        return a.first < b.first;
    };
    // One line's pairs, read before its slice takes them in one allocation.
    std::vector<histo1D::bin> pairs;
    std::size_t pos = 0;
    std::int64_t row = -1;
    const auto unread_row = [&](std::string_view why) {
        if (unread_.empty())
            unread_ = "row " + std::to_string(row) + " of its grid " + std::string(why);
    };
    while (pos < content.size()) {
        std::size_t eol = content.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = content.size();
        const std::string_view line = content.substr(pos, eol - pos);
        pos = eol + 1;
        // Rows are counted from the first that holds more than blanks.
        if (line.find_first_not_of(" \t\r\v\f") == std::string_view::npos)
            continue;
        ++row;
        if (line.size() > longest_line) {
            unread_row("is longer than " + std::to_string(longest_line) + " characters");
            break;
        }
        const char* at = line.data();
        const char* const end = at + line.size();
        double index = 0;
        double start = 0;
        double stop = 0;
        double bins = 0;
        if (!read_next(at, end, index) || !read_next(at, end, start) ||
            !read_next(at, end, stop) || !read_next(at, end, bins)) {
            unread_row("holds fewer than four numbers");
            continue;
        }
        const auto [made_at, made] = slices.try_emplace(truncate_index(index), block);
        if (!made)
            continue;
        pairs.clear();
        double bin = 0;
        double weight = 0;
        while (read_next(at, end, bin)) {
            if (!read_next(at, end, weight)) {
                unread_row(at == end ? "ends with a bin without its weight"
                                     : "holds a word that is no number");
                break;
            }
            pairs.emplace_back(truncate_index(bin), weight);
        }
        while (at < end && is_blank(*at))
            ++at;
        if (at != end)
            unread_row("holds a word that is no number");
        histo1D& h = made_at->second;
        h.start = start;
        h.end = stop;
        h.num_bins = truncate_index(bins);
        h.bins.assign(pairs.begin(), pairs.end());
        // Written in ascending order; a hand-edited line is put in order for the lookups.
        if (!std::is_sorted(h.bins.begin(), h.bins.end(), index_less))
            std::stable_sort(h.bins.begin(), h.bins.end(), index_less);
    }
    matrix_rows_ = row + 1;
    store_.trim();
}

// The painters walk each slice from its first stored bin to its last: an index far outside
// the grid would keep the window thread drawing for good.
std::int64_t histo2D::drop_bins_outside_grid()
{
    std::int64_t dropped = 0;
    for (auto& [index, h] : slices) {
        const auto outside =
            std::remove_if(h.bins.begin(), h.bins.end(), [this](const histo1D::bin& b) {
                return b.first < 0 || b.first >= num_y_bins;
            });
        dropped += std::distance(outside, h.bins.end());
        h.bins.erase(outside, h.bins.end());
    }
    return dropped;
}

bool histo2D::grid_paintable() const
{
    if (num_slices <= 0 || num_y_bins <= 0)
        return true;
    return num_slices <= most_painted_cells / num_y_bins;
}

std::int64_t histo2D::read(std::string_view text)
{
    unread_.clear();
    const auto number = [&](std::string_view tag) {
        double value = -1;
        if (!try_string_to_double(tagged_value(text, tag), value)) {
            if (unread_.empty())
                unread_ = "its " + std::string(tag) + " is no number";
            return -1.0;
        }
        return value;
    };
    const auto whole = [&](std::string_view tag) {
        int value = 0;
        if (!try_string_to_int(tagged_value(text, tag), value)) {
            if (unread_.empty())
                unread_ = "its " + std::string(tag) + " is no whole number";
            return 0;
        }
        return value;
    };
    left = number("left");
    right = number("right");
    top = number("top");
    bottom = number("bottom");
    num_slices = whole("num_slices");
    num_y_bins = whole("num_y_bins");

    matrix_rows_ = -1;
    // The older form is looked for outside the matrix only: a matrix holds numbers alone, and
    // a large one is not searched through again.
    const element_offsets matrix = find_tagged_element(text, "matrix");
    element_offsets slice_form = find_tagged_element(text.substr(0, std::min(matrix.open_pos, text.size())), "slice");
    if (!slice_form.found() && matrix.found()) {
        const std::size_t after = matrix.close_pos;
        slice_form = find_tagged_element(text, "slice", after);
    }
    if (slice_form.found()) {
        read_slice_form(tagged_element_raw_view(text, slice_form, "slice"));
    } else {
        if (!matrix.found())
            return 0;
        read_matrix(tagged_element_raw_view(text, matrix, "matrix"));
    }
    // One grid for the whole fan, as it is written: every line carries the fan's bin count.
    if (!slices.empty())
        num_y_bins = slices.rbegin()->second.num_bins;
    for (auto& [index, h] : slices)
        h.num_bins = num_y_bins;
    return drop_bins_outside_grid();
}
