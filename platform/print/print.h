// Print queues and jobs. The queues are the host's, and one named "PDF" that writes a file.
// Any thread, once the window system has been started.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/presentation_space.h"
#include "platform/window/window.h"

namespace print {

inline constexpr int TWIPS_PER_INCH = 1440;
inline constexpr int PRINTER_DPI = 300;
inline constexpr std::string_view PDF_QUEUE = "PDF";

struct Queue {
    std::string name;
    std::string description;
    std::string driver;  // "DRIVER.Device"
};

std::vector<Queue> queues();
std::optional<Queue> defaultQueue();

struct JobProperties {
    std::string form = "Letter";
    bool landscape = false;
    std::string outputFile{};  // for the PDF queue; empty: a new file in the current directory, named in a box
};

JobProperties defaultJobProperties(const Queue& queue);
// The queue's own dialog; false, and nothing changed, when it is cancelled.
bool editJobProperties(ui::Window owner, const Queue& queue, JobProperties& properties);

// The paper, in millimetres. The clips are the edges of the printable area, measured from the lower left corner.
struct Form {
    std::string name;
    int width;
    int height;
    int leftClip;
    int bottomClip;
    int rightClip;
    int topClip;
};

// Why a job went wrong.
enum class Trouble {
    None,
    FileNotWritten,  // the PDF queue's file
    NotStarted,      // the queue did not take the job
    NotFinished,     // it failed on the way
};

class Job {
public:
    // Null when there is no such queue.
    static std::unique_ptr<Job> open(std::string_view queue, const JobProperties& properties, int copies = 1);
    // A document that was not ended is abandoned.
    virtual ~Job() = default;

    virtual Form form() const = 0;
    // The printable area, in twips.
    virtual gfx::Size pageSize() const = 0;
    // In twips, from the lower left corner of the printable area.
    virtual gfx::PresentationSpace& presentationSpace() = 0;

    virtual bool startDocument(std::string_view title) = 0;
    // Ends the page. The next one begins when something is drawn on it, so no blank page ends a document.
    virtual void newFrame() = 0;
    virtual bool endDocument() = 0;
    // After startDocument or endDocument has failed.
    virtual Trouble trouble() const = 0;
    // The file that the PDF queue writes, or was to write.
    virtual std::string outputFile() const = 0;
};

}  // namespace print
