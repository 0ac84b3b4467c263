/*
 * Averages a step's samples synchronously, one channel at a time. restart() sizes the buffers, and
 * add() fills a channel's page; a full page is added sample by sample to that channel's sum and
 * leaves its own Vpp behind. Channels may progress unevenly, so means() counts the pages of the
 * slowest one, and vpp() and deviation() give 0 until every channel has a page.
 */
#include "manager/testbench/StepMeans.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace testbench {

void StepMeans::restart(int channels, int pageSamples)
{
    pageSamples_ = std::max(pageSamples, 0);
    channels_.assign(static_cast<std::size_t>(std::max(channels, 0)), Channel{});
    for (Channel& channel : channels_) {
        channel.sum.assign(static_cast<std::size_t>(pageSamples_), 0.0);
        channel.page.reserve(static_cast<std::size_t>(pageSamples_));
    }
}

void StepMeans::add(int channel, const float* samples, std::int32_t count)
{
    if (channel < 0 || channel >= channels() || pageSamples_ == 0 || !samples)
        return;
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    // A page may span calls: with pages of 4 samples, a count of 6 completes one page and leaves 2
    // samples for the next call.
    for (std::int32_t i = 0; i < count; ++i) {
        c.page.push_back(samples[i]);
        if (static_cast<int>(c.page.size()) < pageSamples_)
            continue;
        std::transform(c.sum.begin(), c.sum.end(), c.page.begin(), c.sum.begin(),
            [](double sum, float sample) { return sum + sample; });
        const auto [low, high] = std::minmax_element(c.page.begin(), c.page.end());
        c.pageVpps.push_back(static_cast<double>(*high) - *low);
        c.page.clear();
    }
}

int StepMeans::means() const
{
    if (channels_.empty())
        return 0;
    std::size_t fewest = channels_.front().pageVpps.size();
    for (const Channel& channel : channels_)
        fewest = std::min(fewest, channel.pageVpps.size());
    return static_cast<int>(fewest);
}

// Of the channel's own pages, which may be one more than means() while another lags behind.
float StepMeans::vpp(int channel) const
{
    const int pages = means();
    if (pages == 0 || channel < 0 || channel >= channels())
        return 0;
    const auto& c = channels_[static_cast<std::size_t>(channel)];
    // means() above 0 proves that this channel has a page too, so count is not 0.
    const double count = static_cast<double>(c.pageVpps.size());
    const auto [low, high] = std::minmax_element(c.sum.begin(), c.sum.end());
    return static_cast<float>((*high - *low) / count);
}

float StepMeans::deviation(int channel) const
{
    const int pages = means();
    if (pages == 0 || channel < 0 || channel >= channels())
        return 0;
    const std::vector<double>& vpps = channels_[static_cast<std::size_t>(channel)].pageVpps;
    const double n = static_cast<double>(vpps.size());
    const double mean = std::accumulate(vpps.begin(), vpps.end(), 0.0) / n;
    // Population deviation, divided by n and not n - 1: page Vpps of 2 and 4 have mean 3 and
    // squares 2, which gives 1; a single page gives 0.
    const double squares = std::accumulate(vpps.begin(), vpps.end(), 0.0,
        [mean](double total, double vpp) { return total + (vpp - mean) * (vpp - mean); });
    return static_cast<float>(std::sqrt(squares / n));
}

}  // namespace testbench
