#pragma once
// The R script that turns twilight pairs into a KML track. It is a constant: everything it works on
// comes as arguments (twilight CSV, KML path, sun elevation), so no name or path ever becomes R code.
// It installs a missing package from the network only when WAVESIFTER_R_INSTALL is "1".
namespace ws {

inline const char* GeolocationRScript() {
    return R"RSCRIPT(# Track from twilights: Rscript --vanilla THIS_FILE TWILIGHTS.csv OUTPUT.kml SUN_ELEVATION
args <- commandArgs(trailingOnly = TRUE)
if (length(args) != 3) {
  message("Expected three arguments: twilight file, KML file, sun elevation")
  quit(save = "no", status = 2)
}
csvPath <- args[1]
kmlPath <- args[2]
sunElevation <- as.numeric(args[3])
if (is.na(sunElevation)) {
  message("The sun elevation is not a number")
  quit(save = "no", status = 2)
}
allowInstall <- identical(Sys.getenv("WAVESIFTER_R_INSTALL"), "1")

usePackage <- function(name) {
  if (!suppressWarnings(requireNamespace(name, quietly = TRUE))) {
    if (allowInstall) {
      try(utils::install.packages(name, repos = "https://cloud.r-project.org", quiet = TRUE), silent = TRUE)
    }
    if (!suppressWarnings(requireNamespace(name, quietly = TRUE))) stop("Package not found")
  }
  suppressPackageStartupMessages(library(name, character.only = TRUE))
}
usePackage("GeoLight")

twilights <- utils::read.csv(csvPath, colClasses = "character")
tFirst <- as.POSIXct(twilights$tFirst, tz = "UTC")
tSecond <- as.POSIXct(twilights$tSecond, tz = "UTC")
type <- as.numeric(twilights$type)
keep <- distanceFilter(tFirst, tSecond, type, degElevation = sunElevation, distance = 40, units = "day")
trip2kml(kmlPath, tFirst[keep], tSecond[keep], type[keep], degElevation = sunElevation,
         col.scheme = "heat.colors", point.cex = 0.7, line.col = "goldenrod")
quit(save = "no", status = 0)
)RSCRIPT";
}

} // namespace ws
