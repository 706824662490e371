#pragma once

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

// What the gisfiles library holds of GDAL: datasets and features that close and free themselves,
// and GDAL's messages collected on a thread.

namespace korimba {

struct DatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(GDALDataset::ToHandle(d)); }
};
using DatasetHolder = std::unique_ptr<GDALDataset, DatasetCloser>;

struct FeatureDeleter {
    void operator()(OGRFeature* f) const { OGRFeature::DestroyFeature(f); }
};
using FeatureHolder = std::unique_ptr<OGRFeature, FeatureDeleter>;

// Collects GDAL's errors and warnings while it is installed on this thread.
class GdalMessages {
  public:
    GdalMessages() { CPLPushErrorHandlerEx(&GdalMessages::handle, this); }
    ~GdalMessages() { CPLPopErrorHandler(); }
    GdalMessages(const GdalMessages&) = delete;
    GdalMessages& operator=(const GdalMessages&) = delete;

    // The first error since the last take, or "" for none.
    std::string takeError() {
        std::string e = std::move(error_);
        error_.clear();
        return e;
    }
    bool failed() const { return !error_.empty(); }
    // The first error, left in place; "" for none.
    const std::string& error() const { return error_; }
    // Warnings not yet taken, each text once for the run.
    std::vector<std::string> takeWarnings() {
        std::vector<std::string> w = std::move(warnings_);
        warnings_.clear();
        return w;
    }

  private:
    static void CPL_STDCALL handle(CPLErr level, CPLErrorNum, const char* message) {
        auto* self = static_cast<GdalMessages*>(CPLGetErrorHandlerUserData());
        const std::string text = message != nullptr ? message : "";
        if (level >= CE_Failure) {
            if (self->error_.empty()) {
                self->error_ = text.empty() ? std::string("GDAL failed") : text;
            }
        } else if (level == CE_Warning && self->told_.insert(text).second) {
            self->warnings_.push_back(text);
        }
    }

    std::string error_;
    std::vector<std::string> warnings_;
    std::set<std::string> told_;
};

}  // namespace korimba
