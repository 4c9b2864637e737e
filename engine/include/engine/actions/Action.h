#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Node;

// Something that runs on a node over time. step() is given each frame's time; an action is done
// when its duration has passed (a tiny tolerance absorbs float sums such as 30 frames of 1/60 s).
class Action : public Ref {
public:
    virtual void startWithTarget(Node* target) { m_target = target; }
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() { m_target = nullptr; }
    Node* getTarget() const { return m_target; }

protected:
    Node* m_target = nullptr;
};

class ActionInterval : public Action {
public:
    float getDuration() const { return m_duration; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // Progress in 0..1; called with exactly 1 at the end.
    virtual void update(float t) = 0;

protected:
    explicit ActionInterval(float duration) : m_duration(duration) {}
    double m_elapsed = 0;
    float m_duration;
    bool m_finished = false;
};

class ActionInstant : public Action {
public:
    void step(float) override;
    bool isDone() const override { return m_done; }
    void startWithTarget(Node* target) override;

protected:
    virtual void execute() = 0;
    bool m_done = false;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
    void update(float) override {}

private:
    using ActionInterval::ActionInterval;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float seconds, float scale);
    static ScaleTo* create(float seconds, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), m_endX(sx), m_endY(sy) {}
    float m_startX = 1, m_startY = 1, m_endX, m_endY;
};

// Rate-shaped time over an inner action: in is t^rate, out is t^(1/rate).
class EaseRate : public ActionInterval {
public:
    ~EaseRate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    EaseRate(ActionInterval* inner, float rate, bool easeIn);

private:
    ActionInterval* m_inner;
    float m_rate;
    bool m_in;
};

class EaseIn : public EaseRate {
public:
    static EaseIn* create(ActionInterval* inner, float rate);

private:
    using EaseRate::EaseRate;
};

class EaseOut : public EaseRate {
public:
    static EaseOut* create(ActionInterval* inner, float rate);

private:
    using EaseRate::EaseRate;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);

private:
    explicit CallFunc(std::function<void()> fn) : m_fn(std::move(fn)) {}
    void execute() override;
    std::function<void()> m_fn;
};

// Runs its actions one after the other; time left over by one goes on to the next.
class Sequence : public Action {
public:
    static Sequence* create(std::vector<Action*> actions);
    template <class... A>
    static Sequence* create(A*... actions) {
        return create(std::vector<Action*>{actions...});
    }
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_index >= m_actions.size(); }
    void stop() override;

private:
    explicit Sequence(std::vector<Action*> actions);
    std::vector<Action*> m_actions;
    size_t m_index = 0;
};

}  // namespace engine
