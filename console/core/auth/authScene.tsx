import { useEffect, useRef } from 'react';

interface Node {
  x: number;
  y: number;
  vx: number;
  vy: number;
}

const NODE_COUNT = 42;
const LINK_DISTANCE = 140;

function seedNodes(width: number, height: number): Node[] {
  return Array.from({ length: NODE_COUNT }, () => ({
    x: Math.random() * width,
    y: Math.random() * height,
    vx: (Math.random() - 0.5) * 0.25,
    vy: (Math.random() - 0.5) * 0.25,
  }));
}

function drawFrame(
  context: CanvasRenderingContext2D,
  nodes: Node[],
  width: number,
  height: number,
) {
  context.clearRect(0, 0, width, height);
  for (let a = 0; a < nodes.length; a += 1) {
    const from = nodes[a];
    if (!from) continue;
    for (let b = a + 1; b < nodes.length; b += 1) {
      const to = nodes[b];
      if (!to) continue;
      const distance = Math.hypot(from.x - to.x, from.y - to.y);
      if (distance > LINK_DISTANCE) continue;
      context.strokeStyle = `rgba(199, 210, 254, ${0.22 * (1 - distance / LINK_DISTANCE)})`;
      context.lineWidth = 1;
      context.beginPath();
      context.moveTo(from.x, from.y);
      context.lineTo(to.x, to.y);
      context.stroke();
    }
  }
  context.fillStyle = 'rgba(224, 231, 255, 0.55)';
  for (const node of nodes) {
    context.beginPath();
    context.arc(node.x, node.y, 1.6, 0, Math.PI * 2);
    context.fill();
  }
}

/** A quiet network of drifting points behind the sign-in promotion; still when motion is reduced. */
export default function AuthScene() {
  const canvasRef = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    const canvas = canvasRef.current;
    const context = canvas?.getContext('2d');
    if (!canvas || !context) return;
    const reduceMotion = window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;
    let width = 0;
    let height = 0;
    let nodes: Node[] = [];
    let frame = 0;

    const resize = () => {
      const ratio = Math.min(window.devicePixelRatio || 1, 2);
      width = canvas.clientWidth;
      height = canvas.clientHeight;
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
      context.setTransform(ratio, 0, 0, ratio, 0, 0);
      if (nodes.length === 0) nodes = seedNodes(width, height);
      drawFrame(context, nodes, width, height);
    };

    const step = () => {
      for (const node of nodes) {
        node.x += node.vx;
        node.y += node.vy;
        if (node.x < 0 || node.x > width) node.vx *= -1;
        if (node.y < 0 || node.y > height) node.vy *= -1;
      }
      drawFrame(context, nodes, width, height);
      frame = window.requestAnimationFrame(step);
    };

    resize();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(resize);
    observer?.observe(canvas);
    if (!reduceMotion) frame = window.requestAnimationFrame(step);
    return () => {
      window.cancelAnimationFrame(frame);
      observer?.disconnect();
    };
  }, []);

  return <canvas ref={canvasRef} className="auth-scene" aria-hidden />;
}
