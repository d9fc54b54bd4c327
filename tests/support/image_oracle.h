// Outside readers of image files as the oracles of the raster writer: Pillow
// (run by /usr/bin/python3), ImageMagick, netpbm and the libtiff and libpng
// tools. Each decoder leaves the pixels as a PPM file, read back here.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

struct RgbPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;   // rows top down, 3 bytes a pixel
    const unsigned char* At(int x, int y) const { return &rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }
};

struct ToolRun {
    int status = -1;
    std::string output;   // standard output and error
};

// Runs a shell command line, collecting its output in a file beside log.
inline ToolRun RunTool(const std::string& command, const std::string& log)
{
    ToolRun run;
    const int raw = std::system(("{ " + command + " ; } > '" + log + "' 2>&1").c_str());
    run.status = raw == -1 ? -1 : WEXITSTATUS(raw);
    std::ifstream in(log, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

// A binary PPM (P6, maxval 255).
inline bool ReadPpm(const std::string& path, RgbPixels& image)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> image.width >> image.height >> maxval;
    if (!in || magic != "P6" || maxval != 255 || image.width <= 0 || image.height <= 0)
        return false;
    in.get();
    image.rgb.resize(3 * static_cast<std::size_t>(image.width) * image.height);
    in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    return static_cast<std::size_t>(in.gcount()) == image.rgb.size();
}

inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Decodes path with a reader: "pillow", "imagemagick", "pcxtoppm",
// "bmptoppm" or "pngtopnm"; false (with the reader's words in messages)
// when it refuses the file.
inline bool DecodeImage(const std::string& reader, const std::string& path, RgbPixels& image, std::string& messages)
{
    const std::string ppm = path + "." + reader + ".ppm";
    std::string command;
    if (reader == "pillow")
        command = "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                  "im.convert('RGB').save(sys.argv[2], 'PPM')\" " +
                  Quoted(path) + " " + Quoted(ppm);
    else if (reader == "imagemagick")
        command = "/usr/bin/convert " + Quoted(path) + " -depth 8 ppm:" + Quoted(ppm);
    else
        command = reader + " " + Quoted(path) + " > " + Quoted(ppm);
    const ToolRun run = RunTool(command, path + "." + reader + ".log");
    messages = reader + ": " + run.output;
    return run.status == 0 && ReadPpm(ppm, image);
}

// Pillow's word on a file: its format, mode, size and resolution.
inline std::string PillowInfo(const std::string& path)
{
    const ToolRun run = RunTool("/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                                "print(im.format, im.mode, im.size, im.info.get('dpi'), im.info.get('Software'))\" " +
                                    Quoted(path),
                                path + ".info.log");
    return run.output;
}
