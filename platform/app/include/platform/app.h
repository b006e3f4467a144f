/*
 * platform/app.h: services of the running program that a desktop platform gives its
 * applications: the request to terminate, the program's path and version, images by name.
 *
 *   Terminating       setTerminateHandler, requestTerminate
 *   The program       programPath, setProgramPath, programVersion
 *   Images by name    NamedImage, registerImage, imageNamed, clearImages
 *   Resources         resourcesFolder, registerImagesIn, pathForResource
 *
 * The information of application bundles is in platform/bundles.h.
 */
#ifndef PLATFORM_APP_H
#define PLATFORM_APP_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace platform::app {

/*
 * setTerminateHandler: the function the program runs when it is asked to terminate (closing
 * its windows, stopping its loop); an empty function removes it.
 */
VQ_PLATFORM_API void setTerminateHandler(std::function<void()> handler);

/*
 * requestTerminate: asks the program to terminate: runs the registered handler, if any, on the
 * calling thread. Without a handler nothing happens.
 */
VQ_PLATFORM_API void requestTerminate();

/*
 * programPath: the path of the running program, as set by setProgramPath, else the executable
 * of the process (/proc/self/exe resolved); the empty text when it cannot be found.
 */
VQ_PLATFORM_API std::string programPath();

/*
 * setProgramPath: replaces the path programPath answers (an installed program may point at
 * its launcher); the empty text restores the executable's path.
 */
VQ_PLATFORM_API void setProgramPath(std::string path);

/*
 * programVersion: the version of the suite, the project version of the build ("1.0.0").
 */
VQ_PLATFORM_API std::string programVersion();

/* An image resource: its name and its file bytes (PNG, JPEG or TIFF as registered). */
struct NamedImage {
    std::string name;
    std::vector<uint8_t> bytes;
};

/*
 * registerImage: makes the image findable by its name, replacing one of the same name.
 * The registry is empty until a program registers its images.
 */
VQ_PLATFORM_API void registerImage(std::string name, std::vector<uint8_t> bytes);

/*
 * imageNamed: the registered image of that name; null when there is none.
 */
VQ_PLATFORM_API std::shared_ptr<const NamedImage> imageNamed(std::string_view name);

/*
 * clearImages: empties the registry.
 */
VQ_PLATFORM_API void clearImages();

/*
 * resourcesFolder: the folder of the program's resources: the one named by the environment
 * variable VQ3_RESOURCES when it is set and not empty, else share/<program file name> in the
 * parent of the executable's folder; empty when the program's path is unknown.
 */
VQ_PLATFORM_API std::string resourcesFolder();

/*
 * registerImagesIn: registers every "*.png" file of the folder's "images" subfolder under its
 * file name less ".png"; answers how many were registered (0 without such a subfolder).
 */
VQ_PLATFORM_API int registerImagesIn(const std::string &folder);

/*
 * pathForResource: "<resources folder>/<name>.<type>" when something (a file, a folder, a
 * link) is there; nothing otherwise, or when the resources folder is unknown.
 */
VQ_PLATFORM_API std::optional<std::string> pathForResource(const std::string &name,
                                                           const std::string &type);

}  // namespace platform::app

#endif
