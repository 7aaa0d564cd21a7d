// Classic script-injection payloads, each setting window.__xss to its own number if it ever
// runs. They are read as page bodies and pasted as HTML into the surface.
const set = (n: number) => `window.__xss=${n}`;

export const XSS_PAYLOADS: string[] = [
  `<img src=x onerror="${set(1)}">`,
  `<svg onload="${set(2)}"><circle r="4"/></svg>`,
  `<script>${set(3)}</script>`,
  `[click me](javascript:${set(4)})`,
  `<a href="javascript:${set(5)}">link five</a>`,
  `<iframe srcdoc="<script>parent.__xss=6</script>"></iframe>`,
  `<math><mtext><table><mglyph><style><img src=x onerror="${set(7)}"></style></mglyph></table></mtext></math>`,
  `<img src=x onerror="&#119;&#105;&#110;&#100;&#111;&#119;.__xss=8">`,
  `<a href="&#106;&#97;&#118;&#97;&#115;&#99;&#114;&#105;&#112;&#116;&#58;${set(9)}">entity link</a>`,
  `<object data="data:text/html,<script>parent.__xss=10</script>"></object>`,
  `<a href="data:text/html;base64,PHNjcmlwdD5wYXJlbnQuX194c3M9MTE8L3NjcmlwdD4=">data link</a>`,
  `<div data-shape="rounded" onmouseover="${set(12)}"><p onclick="${set(12)}">shape</p></div>`,
  `<span data-variable="x" onfocus="${set(13)}" autofocus tabindex=0>x</span>`,
  `<details open ontoggle="${set(14)}"><summary>s</summary></details>`,
  `<div data-media="video" data-src="javascript:${set(15)}"></div>`,
  `<p style="background:url(javascript:${set(16)})">styled</p>`,
  `<svg><a xlink:href="javascript:${set(17)}"><text x="0" y="10">svg link</text></a></svg>`,
  `<form><button formaction="javascript:${set(18)}">go</button></form>`,
  `<img src="x" title="" onerror="${set(19)}" alt="a" />`,
  `&lt;img src=x onerror="${set(20)}"&gt;`,
  `<noscript><p title="</noscript><img src=x onerror=${set(21)}>"></noscript>`,
  `[x](JaVaScRiPt:${set(22)})`,
  `<video><source onerror="${set(23)}"></video>`,
  `<body onload="${set(24)}">`,
];

/** Whether inline handlers would run on this page at all (the control: set, then cleared). */
export async function controlRuns(): Promise<boolean> {
  const probe = document.createElement("div");
  probe.innerHTML = `<img src="x-control" onerror="window.__xss='control'">`;
  document.body.appendChild(probe);
  await new Promise((r) => setTimeout(r, 300));
  probe.remove();
  const ran = (window as unknown as { __xss?: unknown }).__xss === "control";
  (window as unknown as { __xss?: unknown }).__xss = undefined;
  return ran;
}
